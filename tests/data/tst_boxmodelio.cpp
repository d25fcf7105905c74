/*
 * Pins down the JSON format of .kvbox and .kvproj files by sending models through boxmodelio and
 * comparing what returns. The round-trip tests turn a BoxModel into a document, the document into
 * bytes and the bytes back into models, which compareStored() then checks field by field. The
 * other tests hand the loaders handwritten JSON to fix which input is refused, with which message,
 * and which is read with defaults. A refused file must give no models at all, so each such test
 * checks the error text or the empty list along with ok.
 */
#include "boxmodelio.h"
#include "boxmodeliofixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using boxmodelio::LoadResult;

namespace {

// Covers the stored fields only; calculated results are left out. A new stored field needs a line
// here and a non-default value in distinctive(), or losing it goes unnoticed. QCOMPARE allows
// doubles a tiny relative difference, yet a volume of 1 + 1e-7 written with six digits would come
// back as 1 and fail. A mismatch returns from this helper only, so a caller that loops must check
// for it.
void compareStored(const BoxModel& a, const BoxModel& b) {
    QCOMPARE(a.name, b.name);
    QCOMPARE(a.autoName, b.autoName);
    QCOMPARE(a.driverId, b.driverId);
    QCOMPARE(a.fs, b.fs);
    QCOMPARE(a.Vas_L, b.Vas_L);
    QCOMPARE(a.Qts, b.Qts);
    QCOMPARE(a.Qes, b.Qes);
    QCOMPARE(a.Qms, b.Qms);
    QCOMPARE(a.Re, b.Re);
    QCOMPARE(a.mms_g, b.mms_g);
    QCOMPARE(a.BL, b.BL);
    QCOMPARE(a.Sd_cm2, b.Sd_cm2);
    QCOMPARE(a.encType, b.encType);
    QCOMPARE(a.lineLength_cm, b.lineLength_cm);
    QCOMPARE(a.lineShape, b.lineShape);
    QCOMPARE(a.lineDiameter_mm, b.lineDiameter_mm);
    QCOMPARE(a.lineWidth_mm, b.lineWidth_mm);
    QCOMPARE(a.lineHeight_mm, b.lineHeight_mm);
    QCOMPARE(a.lineMouthDiameter_mm, b.lineMouthDiameter_mm);
    QCOMPARE(a.lineMouthWidth_mm, b.lineMouthWidth_mm);
    QCOMPARE(a.lineMouthHeight_mm, b.lineMouthHeight_mm);
    QCOMPARE(a.lineStuffing_kgm3, b.lineStuffing_kgm3);
    QCOMPARE(a.lineDriverOffset_pct, b.lineDriverOffset_pct);
    QCOMPARE(a.lineClosedEnd, b.lineClosedEnd);
    QCOMPARE(a.lineDualDriver, b.lineDualDriver);
    QCOMPARE(a.lineDriver2Offset_pct, b.lineDriver2Offset_pct);
    QCOMPARE(a.lineDualFlip, b.lineDualFlip);
    QCOMPARE(a.volumeL, b.volumeL);
    QCOMPARE(a.fb, b.fb);
    QCOMPARE(a.QL, b.QL);
    QCOMPARE(a.boxWidth_mm, b.boxWidth_mm);
    QCOMPARE(a.boxHeight_mm, b.boxHeight_mm);
    QCOMPARE(a.boxDepth_mm, b.boxDepth_mm);
    QCOMPARE(a.volumeFront_L, b.volumeFront_L);
    QCOMPARE(a.fbFront, b.fbFront);
    QCOMPARE(a.QLFront, b.QLFront);
    QCOMPARE(a.portFrontShape, b.portFrontShape);
    QCOMPARE(a.portFrontWidth_mm, b.portFrontWidth_mm);
    QCOMPARE(a.portFrontHeight_mm, b.portFrontHeight_mm);
    QCOMPARE(a.portFrontWalls, b.portFrontWalls);
    QCOMPARE(a.numPortsFront, b.numPortsFront);
    QCOMPARE(a.portFrontWallThick_mm, b.portFrontWallThick_mm);
    QCOMPARE(a.portFrontInsertDepth_mm, b.portFrontInsertDepth_mm);
    QCOMPARE(a.portFrontExtraSurfArea_cm2, b.portFrontExtraSurfArea_cm2);
    QCOMPARE(a.portFrontFlare, b.portFrontFlare);
    QCOMPARE(a.portShape, b.portShape);
    QCOMPARE(a.portWidth_mm, b.portWidth_mm);
    QCOMPARE(a.portHeight_mm, b.portHeight_mm);
    QCOMPARE(a.portWalls, b.portWalls);
    QCOMPARE(a.numPorts, b.numPorts);
    QCOMPARE(a.portWallThick_mm, b.portWallThick_mm);
    QCOMPARE(a.portInsertDepth_mm, b.portInsertDepth_mm);
    QCOMPARE(a.portExtraSurfArea_cm2, b.portExtraSurfArea_cm2);
    QCOMPARE(a.portFlare, b.portFlare);
    QCOMPARE(a.numDrivers, b.numDrivers);
    QCOMPARE(a.mounting, b.mounting);
    QCOMPARE(a.wiringMode, b.wiringMode);
    QCOMPARE(a.isDVC, b.isDVC);
    QCOMPARE(a.dvcWiring, b.dvcWiring);
    QCOMPARE(a.xmax_mm, b.xmax_mm);
    QCOMPARE(a.xlim_mm, b.xlim_mm);
    QCOMPARE(a.pe_W, b.pe_W);
    QCOMPARE(a.addedMass_g, b.addedMass_g);
    QCOMPARE(a.hpfOrder, b.hpfOrder);
    QCOMPARE(a.hpfFreq, b.hpfFreq);
    QCOMPARE(a.color, b.color);
    QCOMPARE(a.visible, b.visible);
}

// The bytes the page writes: indented UTF-8 JSON.
QByteArray fileBytes(const QJsonObject& doc) {
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

} // namespace

class TestBoxModelIo : public QObject {
    Q_OBJECT
private slots:
    void modelKeys();
    void legacyFlagsFollowType_data();
    void legacyFlagsFollowType();
    void roundTripModelFile();
    void roundTripProjectFile();
    void derivedResultsNotStored();
    void invalidColourSavesBlack();
    void emptyModelObject();
    void envelopeFailures_data();
    void envelopeFailures();
    void versions_data();
    void versions();
    void payloadOfAnotherType();
    void hostileFiles();
};

// The 69 keys are the 67 fields that compareStored() checks plus isVented and isInfiniteBaffle,
// which are derived from encType. A field added to the format changes this number.
void TestBoxModelIo::modelKeys() {
    const QJsonObject o = boxmodelio::modelToJson(distinctive());
    QCOMPARE(o.size(), 69);
    QVERIFY(o.contains("isVented"));
    QVERIFY(o.contains("isInfiniteBaffle"));
    QVERIFY(!o.contains("portSharedWall"));
    QVERIFY(!o.contains("portMassVelocityCoeff"));
    QVERIFY(!o.contains("fc"));
    // The type is written as a name, not as the number 4, and the colour as lower-case #rrggbb:
    // 0x12, 0xab, 0xef gives #12abef.
    QCOMPARE(o.value("encType").toString(), QString("bandpass6"));
    QCOMPARE(o.value("color").toString(), QString("#12abef"));
}

// Both bandpass types count as vented, while a line sets neither flag and so looks like a sealed
// box to a reader of the flags. Numbers outside 0 to 5 are written as sealed.
void TestBoxModelIo::legacyFlagsFollowType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("vented");
    QTest::addColumn<bool>("baffle");
    QTest::newRow("sealed") << 0 << "sealed" << false << false;
    QTest::newRow("vented") << 1 << "vented" << true << false;
    QTest::newRow("infinite baffle") << 2 << "ib" << false << true;
    QTest::newRow("4th-order bandpass") << 3 << "bandpass4" << true << false;
    QTest::newRow("6th-order bandpass") << 4 << "bandpass6" << true << false;
    QTest::newRow("line") << 5 << "line" << false << false;
    QTest::newRow("unknown writes sealed") << 9 << "sealed" << false << false;
    QTest::newRow("negative writes sealed") << -1 << "sealed" << false << false;
}

void TestBoxModelIo::legacyFlagsFollowType() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(bool, vented);
    QFETCH(bool, baffle);
    BoxModel m;
    m.encType = type;
    const QJsonObject o = boxmodelio::modelToJson(m);
    QCOMPARE(o.value("encType").toString(), name);
    QCOMPARE(o.value("isVented").toBool(), vented);
    QCOMPARE(o.value("isInfiniteBaffle").toBool(), baffle);
    // A reader of format version 1 sees the same type through the flags alone.
    QJsonObject legacy = o;
    // Without encType the reader has to fall back on the two flags, as it does for a file that
    // never had the key.
    legacy.remove("encType");
    // The type expected from the full object: 0 to 5 come back unchanged, while 9 and -1 were
    // written as sealed and return as 0.
    const int expected = (type >= 0 && type <= 5) ? type : 0;
    const int legacyType = boxmodelio::modelFromJson(legacy).encType;
    // The flags hold less than the name does: type 4 is vented and returns as 1, type 5 has no
    // flag and returns as 0, and only types 0, 1 and 2 survive unchanged.
    QCOMPARE(legacyType, baffle ? 2 : vented ? 1 : 0);
    QCOMPARE(boxmodelio::modelFromJson(o).encType, expected);
}

void TestBoxModelIo::roundTripModelFile() {
    const BoxModel m = distinctive();
    const LoadResult r = boxmodelio::loadKvbox(fileBytes(boxmodelio::kvboxDocument(m)));
    // Checked before the models are touched, since first() on the empty list of a failed load
    // would abort the run. The loader's message is printed as the reason.
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.version, 2);
    QCOMPARE(r.models.size(), 1);
    compareStored(r.models.first(), m);
}

void TestBoxModelIo::roundTripProjectFile() {
    // The second model flips every flag, so a key that is dropped shows as its read default.
    BoxModel a = distinctive();
    BoxModel b = distinctive();
    b.name = "second";
    b.autoName = true;
    b.visible = true;
    b.isDVC = false;
    b.encType = 2;
    b.color = QColor(Qt::white);
    BoxModel c; // a new model, defaults and all
    // A colour has to be set, because an invalid one is saved as black and would not compare equal
    // after loading.
    c.color = QColor(1, 2, 3);
    const QList<BoxModel> models{a, b, c};

    const QJsonObject doc = boxmodelio::kvprojDocument(models);
    QCOMPARE(doc.value("type").toString(), QString("kvproj"));
    QCOMPARE(doc.value("version").toInt(), 2);
    QCOMPARE(doc.value("models").toArray().size(), 3);

    const LoadResult r = boxmodelio::loadKvproj(fileBytes(doc));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.models.size(), 3);
    for (int i = 0; i < 3; ++i) {
        compareStored(r.models[i], models[i]);
        // A failed QCOMPARE inside compareStored() leaves only that function. This check ends the
        // loop and names the index of the model that differs.
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QString("model %1 differs").arg(i)));
    }

    // An empty project is a valid file: the models key is present and holds an empty list. That
    // differs from a project without the key, which is refused.
    const LoadResult empty = boxmodelio::loadKvproj(fileBytes(boxmodelio::kvprojDocument({})));
    QVERIFY(empty.ok);
    QVERIFY(empty.models.isEmpty());
    QCOMPARE(boxmodelio::kvprojDocument({}).value("models").toArray().size(), 0);
}

// Each result gets a non-zero value before saving, so one that slipped into the JSON would come
// back as that value instead of the default 0.
void TestBoxModelIo::derivedResultsNotStored() {
    BoxModel m = distinctive();
    m.portMassVelocityCoeff = 0.5;
    m.alpha = 1;
    m.fc = 2;
    m.Qtc = 3;
    m.f3 = 4;
    m.eta0 = 5;
    m.sensitivity_dB = 6;
    m.portPipeResonance = 7;
    m.passbandLow = 8;
    m.passbandHigh = 9;
    m.ripple_dB = 10;
    m.peakLevel_dB = 11;
    const BoxModel r = boxmodelio::modelFromJson(boxmodelio::modelToJson(m));
    for (double v :
         {r.portMassVelocityCoeff, r.alpha, r.fc, r.Qtc, r.f3, r.eta0, r.sensitivity_dB,
          r.portPipeResonance, r.passbandLow, r.passbandHigh, r.ripple_dB, r.peakLevel_dB})
        QCOMPARE(v, 0.0);
}

// Saving is not neutral here: the invalid colour is written as #000000, so the loaded model has a
// valid black.
void TestBoxModelIo::invalidColourSavesBlack() {
    const BoxModel m; // the page has not assigned a colour yet
    QCOMPARE(boxmodelio::modelToJson(m).value("color").toString(), QString("#000000"));
    const LoadResult r = boxmodelio::loadKvbox(fileBytes(boxmodelio::kvboxDocument(m)));
    QVERIFY(r.ok);
    QCOMPARE(r.models.first().color, QColor(Qt::black));
}

// An object without keys shows what each missing key reads as. autoName is the exception: a new
// model has it on, but a file that does not mention it reads as off. A missing colour stays
// invalid, unlike the black that saving an invalid one produces.
void TestBoxModelIo::emptyModelObject() {
    const LoadResult r = boxmodelio::loadKvbox(kvboxWith("{}"));
    QVERIFY(r.ok);
    QCOMPARE(r.models.size(), 1);
    BoxModel expected; // read defaults are the record's defaults, except autoName
    expected.autoName = false;
    compareStored(r.models.first(), expected);
    QVERIFY(!r.models.first().color.isValid());
}

// The rows fall into two groups. Bytes that do not parse give the parser's message after a fixed
// prefix, while well-formed JSON with the wrong top level, type or payload gives one fixed
// sentence that names the expected extension. The type has to match exactly, including case.
void TestBoxModelIo::envelopeFailures_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("error"); // exact, or a prefix ending in ": "

    const QString notJson = "Not valid JSON: ";
    const QString notKvbox = "Not a valid .kvbox file.";
    const QString notKvproj = "Not a valid .kvproj file.";
    QTest::newRow("truncated") << QByteArray(R"({"type":"kvbox","model":{)") << false << notJson;
    QTest::newRow("empty file") << QByteArray() << false << notJson;
    // The length is passed explicitly because the first byte is zero: without it the constructor
    // would stop there and this row would repeat the empty file.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << true << notJson;
    QTest::newRow("array at the top") << QByteArray("[1,2]") << false << notKvbox;
    QTest::newRow("array at the top, project") << QByteArray("[]") << true << notKvproj;
    QTest::newRow("type in capitals")
        << QByteArray(R"({"type":"KVBOX","version":2,"model":{}})") << false << notKvbox;
    QTest::newRow("type with a dot")
        << QByteArray(R"({"type":".kvbox","version":2,"model":{}})") << false << notKvbox;
    QTest::newRow("type not a string")
        << QByteArray(R"({"type":1,"version":2,"model":{}})") << false << notKvbox;
    QTest::newRow("no type") << QByteArray(R"({"version":2,"model":{}})") << false << notKvbox;
    QTest::newRow("project to the model loader")
        << QByteArray(R"({"type":"kvproj","version":2,"models":[]})") << false << notKvbox;
    QTest::newRow("model to the project loader")
        << QByteArray(R"({"type":"kvbox","version":2,"model":{}})") << true << notKvproj;
    QTest::newRow("no model") << QByteArray(R"({"type":"kvbox","version":2})") << false << notKvbox;
    // The payload key must suit the type: a project that carries model instead of models is
    // refused.
    QTest::newRow("no models") << QByteArray(R"({"type":"kvproj","version":2,"model":{}})") << true
                               << notKvproj;
}

void TestBoxModelIo::envelopeFailures() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, project);
    QFETCH(QString, error);
    const LoadResult r = project ? boxmodelio::loadKvproj(bytes) : boxmodelio::loadKvbox(bytes);
    QVERIFY(!r.ok);
    QVERIFY(r.models.isEmpty());
    // A refused file reports version 1 whatever it says itself; several rows contain version 2.
    QCOMPARE(r.version, 1);
    // An expected text ending in ": " is only a prefix. What follows comes from the parser, so the
    // test asks that there is some text but not which.
    if (error.endsWith(": ")) {
        QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
        QVERIFY2(r.error.size() > error.size(), "the parser's own text follows");
    } else {
        QCOMPARE(r.error, error);
    }
}

// Only a whole JSON number counts as a version. A missing one, the text "2" and 2.5 all read as 1,
// while a newer number such as 3 is accepted and passed on as it is.
void TestBoxModelIo::versions_data() {
    QTest::addColumn<QByteArray>("version"); // JSON text, empty for none
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << QByteArray() << 1;
    QTest::newRow("1") << QByteArray("1") << 1;
    QTest::newRow("2") << QByteArray("2") << 2;
    QTest::newRow("newer") << QByteArray("3") << 3;
    QTest::newRow("as text") << QByteArray("\"2\"") << 1;
    QTest::newRow("fractional") << QByteArray("2.5") << 1;
}

void TestBoxModelIo::versions() {
    QFETCH(QByteArray, version);
    QFETCH(int, expected);
    // The comma belongs to the inserted piece, so the JSON stays well formed when it is left out:
    // "2" gives {"type":"kvbox","version":2,"model":...}, and an empty value puts model directly
    // after type.
    const QByteArray v = version.isEmpty() ? QByteArray() : ",\"version\":" + version;
    // futureKey stands for a key this reader does not know. It must be ignored, whatever its
    // value, while fs beside it is still read.
    const LoadResult box = boxmodelio::loadKvbox(R"({"type":"kvbox")" + v +
                                                 R"(,"model":{"fs":28,"futureKey":{"a":1}}})");
    QVERIFY(box.ok);
    QCOMPARE(box.version, expected);
    QCOMPARE(box.models.first().fs, 28.0);
    const LoadResult proj = boxmodelio::loadKvproj(R"({"type":"kvproj")" + v + R"(,"models":[]})");
    QVERIFY(proj.ok);
    QCOMPARE(proj.version, expected);
}

void TestBoxModelIo::payloadOfAnotherType() {
    // A model that is no object reads as all defaults.
    const LoadResult box = boxmodelio::loadKvbox(kvboxWith("5"));
    QVERIFY(box.ok);
    QCOMPARE(box.models.size(), 1);
    // 40 is the default volume of a model, so this shows that the defaults were used and not
    // zeros.
    QCOMPARE(box.models.first().volumeL, 40.0);
    QVERIFY(!box.models.first().autoName);

    // A project without a list of models is refused, so that opening it empties no page.
    for (const char* models : {R"({"fs":30})", "5", "null", R"("[]")"}) {
        const LoadResult notArray = boxmodelio::loadKvproj(
            QByteArray(R"({"type":"kvproj","version":2,"models":)") + models + "}");
        // The JSON text of the current value serves as the failure message, which tells the loop's
        // passes apart.
        QVERIFY2(!notArray.ok, models);
        QCOMPARE(notArray.error, QStringLiteral("Not a valid .kvproj file."));
        QVERIFY(notArray.models.isEmpty());
    }

    // Entries that are no objects keep their place as default models, so three entries give three
    // models and {"fs":30} stays at index 1.
    const LoadResult mixed =
        boxmodelio::loadKvproj(R"({"type":"kvproj","version":2,"models":[1,{"fs":30},null]})");
    QVERIFY(mixed.ok);
    QCOMPARE(mixed.models.size(), 3);
    QCOMPARE(mixed.models[0].fs, 0.0);
    QCOMPARE(mixed.models[1].fs, 30.0);
    QCOMPARE(mixed.models[2].volumeL, 40.0);
}

void TestBoxModelIo::hostileFiles() {
    // 100 MB: a valid model file drowned in white space is refused before it is parsed.
    QByteArray huge = kvboxWith("{}");
    // White space after the object is legal JSON, so size is the only ground for refusing these
    // bytes: a little over 100 MB against a limit of 16 MB.
    huge.append(QByteArray(100 * 1024 * 1024, ' '));
    LoadResult r = boxmodelio::loadKvbox(huge);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QString("Not a valid .kvbox file: it is larger than 16 MB."));
    QVERIFY(r.models.isEmpty());

    // Nesting far beyond any model: the parser refuses it.
    const int depth = 100000;
    // The brackets balance, so the depth of 100000 alone makes the parser give up, and the error
    // has the same prefix as for broken JSON.
    const QByteArray nested =
        kvboxWith("{\"fs\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}");
    r = boxmodelio::loadKvbox(nested);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith("Not valid JSON: "), qPrintable(r.error));

    // Moderate nesting inside a value is just a value of the wrong type.
    const QByteArray someNesting =
        kvboxWith("{\"fs\":" + QByteArray(200, '[') + QByteArray(200, ']') + ",\"Re\":4}");
    // 200 levels are within what the parser accepts. fs then holds an array where a number belongs
    // and reads as its default 0, and Re after it shows that the rest of the model is still read.
    r = boxmodelio::loadKvbox(someNesting);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.models.first().fs, 0.0);
    QCOMPARE(r.models.first().Re, 4.0);

    // A project of thousands of empty objects would be millions of models in a larger file.
    QByteArray many = R"({"type":"kvproj","version":2,"models":[{})";
    // One object is already in the text, so 1000 more make 1001, one above the limit. The file is
    // only about 3 KB, which leaves the count as the reason. At three bytes for each further
    // model, 16 MB would have room for more than five million.
    for (int i = 0; i < 1000; ++i)
        many += ",{}";
    many += "]}";
    r = boxmodelio::loadKvproj(many);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QString("Not a valid .kvproj file: it holds more than 1000 models."));
    // Going over the limit refuses the whole project; the first 1000 models are not handed back.
    QVERIFY(r.models.isEmpty());
}

// Runs with a QCoreApplication and no display; QColor works without a GUI application.
QTEST_GUILESS_MAIN(TestBoxModelIo)
#include "tst_boxmodelio.moc"
