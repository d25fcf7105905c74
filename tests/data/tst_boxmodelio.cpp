#include "boxmodelio.h"
#include "boxmodelranges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <limits>

using boxmodelio::LoadResult;

namespace {

// A model with every persisted field away from its default (and from its read default), each
// within the range of the field that edits it.
BoxModel distinctive() {
    BoxModel m;
    m.name = QStringLiteral("Bass \"12\" – Ø 300, 2×");
    m.autoName = false;
    m.driverId = 4711;
    m.fs = 20.1 + 0.2; // not a short decimal
    m.Vas_L = 123.456789012345;
    m.Qts = 0.3333333333333333;
    m.Qes = 0.41;
    m.Qms = 5.123;
    m.Re = 3.2;
    m.mms_g = 87.5;
    m.BL = 15.25;
    m.Sd_cm2 = 522.0001;
    m.encType = 4;
    m.lineLength_cm = 211.5;
    m.lineShape = 1;
    m.lineDiameter_mm = 110.5;
    m.lineWidth_mm = 210.25;
    m.lineHeight_mm = 95.125;
    m.lineMouthDiameter_mm = 140.5;
    m.lineMouthWidth_mm = 250.75;
    m.lineMouthHeight_mm = 120.0625;
    m.lineStuffing_kgm3 = 6.5;
    m.lineDriverOffset_pct = 17.5;
    m.lineClosedEnd = 1;
    m.lineDualDriver = 1;
    m.lineDriver2Offset_pct = 22.25;
    m.lineDualFlip = 1;
    m.volumeL = 1 + 1e-7;
    m.fb = 31.7;
    m.QL = 11.5;
    m.boxWidth_mm = 410.5;
    m.boxHeight_mm = 520.25;
    m.boxDepth_mm = 330.125;
    m.volumeFront_L = 25.5;
    m.fbFront = 71.3;
    m.QLFront = 9.5;
    m.portFrontShape = 1;
    m.portFrontWidth_mm = 140.5;
    m.portFrontHeight_mm = 45.25;
    m.portFrontWalls = 3;
    m.numPortsFront = 4;
    m.portFrontWallThick_mm = 4.5;
    m.portFrontInsertDepth_mm = 55.5;
    m.portFrontExtraSurfArea_cm2 = 120.5;
    m.portFrontFlare = 1;
    m.portShape = 1;
    m.portWidth_mm = 80.5;
    m.portHeight_mm = 60.25;
    m.portWalls = 2;
    m.numPorts = 3;
    m.portWallThick_mm = 2.5;
    m.portInsertDepth_mm = 70.5;
    m.portExtraSurfArea_cm2 = 33.25;
    m.portFlare = 2;
    m.numDrivers = 5;
    m.mounting = 1;
    m.wiringMode = 2;
    m.isDVC = true;
    m.dvcWiring = 1;
    m.xmax_mm = 12.5;
    m.xlim_mm = 25.5;
    m.pe_W = 1200;
    m.addedMass_g = 20.5;
    m.hpfOrder = 4;
    m.hpfFreq = 17.5;
    m.color = QColor(0x12, 0xab, 0xef);
    m.visible = false;
    return m;
}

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

QByteArray kvboxWith(const QByteArray& modelJson) {
    return "{\"type\":\"kvbox\",\"version\":2,\"model\":" + modelJson + "}";
}

// The field a read-rule row looks at, as a variant.
QVariant fieldOf(const BoxModel& m, const QString& field) {
    QHash<QString, QVariant> fields = {
        {"name", m.name},
        {"autoName", m.autoName},
        {"visible", m.visible},
        {"isDVC", m.isDVC},
        {"driverId", m.driverId},
        {"encType", m.encType},
        {"fs", m.fs},
        {"volumeL", m.volumeL},
        {"fb", m.fb},
        {"boxWidth_mm", m.boxWidth_mm},
        {"boxHeight_mm", m.boxHeight_mm},
        {"boxDepth_mm", m.boxDepth_mm},
        {"lineShape", m.lineShape},
        {"lineDualDriver", m.lineDualDriver},
        {"portFrontShape", m.portFrontShape},
        {"portFrontWalls", m.portFrontWalls},
        {"portFrontFlare", m.portFrontFlare},
        {"numPortsFront", m.numPortsFront},
        {"portShape", m.portShape},
        {"portWalls", m.portWalls},
        {"numPorts", m.numPorts},
        {"numDrivers", m.numDrivers},
        {"wiringMode", m.wiringMode},
        {"mounting", m.mounting},
        {"portFlare", m.portFlare},
        {"dvcWiring", m.dvcWiring},
        {"hpfOrder", m.hpfOrder},
        {"color", m.color},
        {"lineClosedEnd", m.lineClosedEnd},
    };
    for (const boxranges::NumberRange& r : boxranges::numbers())
        fields.insert(QString::fromLatin1(r.name), m.*r.field);
    return fields.value(field);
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
    void readRules_data();
    void readRules();
    void heldToFieldRanges_data();
    void heldToFieldRanges();
    void nonFiniteTakesTheDefault_data();
    void nonFiniteTakesTheDefault();
    void everyNumberWithinItsField_data();
    void everyNumberWithinItsField();
    void envelopeFailures_data();
    void envelopeFailures();
    void versions_data();
    void versions();
    void payloadOfAnotherType();
    void hostileFiles();
    void changedValuesAreNamed_data();
    void changedValuesAreNamed();
    void cleanFilesOpenWithoutAChange_data();
    void cleanFilesOpenWithoutAChange();
    void projectChangesNameTheirModel();
};

void TestBoxModelIo::modelKeys() {
    const QJsonObject o = boxmodelio::modelToJson(distinctive());
    QCOMPARE(o.size(), 69);
    QVERIFY(o.contains("isVented"));
    QVERIFY(o.contains("isInfiniteBaffle"));
    QVERIFY(!o.contains("portSharedWall"));
    QVERIFY(!o.contains("portMassVelocityCoeff"));
    QVERIFY(!o.contains("fc"));
    QCOMPARE(o.value("encType").toString(), QString("bandpass6"));
    QCOMPARE(o.value("color").toString(), QString("#12abef"));
}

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
    legacy.remove("encType");
    const int expected = (type >= 0 && type <= 5) ? type : 0;
    const int legacyType = boxmodelio::modelFromJson(legacy).encType;
    QCOMPARE(legacyType, baffle ? 2 : vented ? 1 : 0);
    QCOMPARE(boxmodelio::modelFromJson(o).encType, expected);
}

void TestBoxModelIo::roundTripModelFile() {
    const BoxModel m = distinctive();
    const LoadResult r = boxmodelio::loadKvbox(fileBytes(boxmodelio::kvboxDocument(m)));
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
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QString("model %1 differs").arg(i)));
    }

    const LoadResult empty = boxmodelio::loadKvproj(fileBytes(boxmodelio::kvprojDocument({})));
    QVERIFY(empty.ok);
    QVERIFY(empty.models.isEmpty());
    QCOMPARE(boxmodelio::kvprojDocument({}).value("models").toArray().size(), 0);
}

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

void TestBoxModelIo::invalidColourSavesBlack() {
    const BoxModel m; // the page has not assigned a colour yet
    QCOMPARE(boxmodelio::modelToJson(m).value("color").toString(), QString("#000000"));
    const LoadResult r = boxmodelio::loadKvbox(fileBytes(boxmodelio::kvboxDocument(m)));
    QVERIFY(r.ok);
    QCOMPARE(r.models.first().color, QColor(Qt::black));
}

void TestBoxModelIo::emptyModelObject() {
    const LoadResult r = boxmodelio::loadKvbox(kvboxWith("{}"));
    QVERIFY(r.ok);
    QCOMPARE(r.models.size(), 1);
    BoxModel expected; // read defaults are the record's defaults, except autoName
    expected.autoName = false;
    compareStored(r.models.first(), expected);
    QVERIFY(!r.models.first().color.isValid());
}

void TestBoxModelIo::readRules_data() {
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    auto row = [](const char* name, const char* json, const char* field, QVariant v) {
        QTest::newRow(name) << QByteArray(json) << QString(field) << v;
    };
    // Clamps and floors.
    row("portWalls 7", R"({"portWalls":7})", "portWalls", 3);
    row("portWalls -1", R"({"portWalls":-1})", "portWalls", 0);
    row("portFrontWalls 9", R"({"portFrontWalls":9})", "portFrontWalls", 3);
    row("numDrivers 0", R"({"numDrivers":0})", "numDrivers", 1);
    row("numPorts -3", R"({"numPorts":-3})", "numPorts", 1);
    row("numPortsFront 0", R"({"numPortsFront":0})", "numPortsFront", 1);
    row("lineShape 4", R"({"lineShape":4})", "lineShape", 1);
    row("portFrontShape -1", R"({"portFrontShape":-1})", "portFrontShape", 0);
    row("portFlare 5", R"({"portFlare":5})", "portFlare", 2);
    row("portFrontFlare -1", R"({"portFrontFlare":-1})", "portFrontFlare", 0);
    row("wiringMode 3", R"({"wiringMode":3})", "wiringMode", 2);
    row("mounting 2", R"({"mounting":2})", "mounting", 1);
    row("portShape 2", R"({"portShape":2})", "portShape", 1);
    row("portShape -1", R"({"portShape":-1})", "portShape", 0);
    row("lineDualDriver 7, isobaric", R"({"lineDualDriver":7,"mounting":1})", "lineDualDriver", 1);
    row("lineDualDriver 7 closes the line", R"({"lineDualDriver":7,"mounting":1})", "lineClosedEnd",
        1);
    row("lineDualDriver without isobaric", R"({"lineDualDriver":1})", "lineDualDriver", 0);
    row("lineClosedEnd -1", R"({"lineClosedEnd":-1})", "lineClosedEnd", 1);
    row("dvcWiring 5", R"({"dvcWiring":5})", "dvcWiring", 1);
    row("hpfOrder 1", R"({"hpfOrder":1})", "hpfOrder", 0);
    row("hpfOrder 2", R"({"hpfOrder":2})", "hpfOrder", 2);
    row("hpfOrder 3", R"({"hpfOrder":3})", "hpfOrder", 2);
    row("hpfOrder 6", R"({"hpfOrder":6})", "hpfOrder", 4);
    row("hpfOrder -5", R"({"hpfOrder":-5})", "hpfOrder", 0);
    row("boxDepth -5", R"({"boxDepth_mm":-5})", "boxDepth_mm", 0.0);
    row("boxWidth 0", R"({"boxWidth_mm":0})", "boxWidth_mm", 0.0);
    row("boxHeight kept", R"({"boxHeight_mm":250.5})", "boxHeight_mm", 250.5);
    // Values of another JSON type read as the default.
    row("fractional count", R"({"numPorts":2.5})", "numPorts", 1);
    row("fractional id", R"({"driverId":3.7})", "driverId", -1);
    row("id out of range", R"({"driverId":1e12})", "driverId", -1);
    row("integer as text", R"({"wiringMode":"1"})", "wiringMode", 0);
    row("number as text", R"({"fs":"50"})", "fs", 0.0);
    row("number as bool", R"({"volumeL":true})", "volumeL", 40.0);
    row("number as null", R"({"volumeL":null})", "volumeL", 40.0);
    row("number as array", R"({"fb":[1]})", "fb", 35.0);
    row("bool as number", R"({"visible":0})", "visible", true);
    row("bool as text", R"({"autoName":"true"})", "autoName", false);
    row("bool as 1", R"({"isDVC":1})", "isDVC", false);
    row("name as number", R"({"name":5})", "name", QString());
    row("whole number as double", R"({"numDrivers":4.0})", "numDrivers", 4);
    // Enclosure type by name, case-sensitive; the legacy flags only without it.
    row("type vented", R"({"encType":"vented"})", "encType", 1);
    row("type line", R"({"encType":"line"})", "encType", 5);
    row("type bandpass6", R"({"encType":"bandpass6"})", "encType", 4);
    row("type in capitals", R"({"encType":"Vented"})", "encType", 0);
    row("type as number", R"({"encType":1})", "encType", 0);
    row("type unknown", R"({"encType":"horn"})", "encType", 0);
    row("legacy vented", R"({"isVented":true})", "encType", 1);
    row("legacy baffle", R"({"isInfiniteBaffle":true})", "encType", 2);
    row("legacy both", R"({"isVented":true,"isInfiniteBaffle":true})", "encType", 2);
    row("name wins over flags", R"({"encType":"sealed","isVented":true})", "encType", 0);
    row("shared wall", R"({"portSharedWall":true})", "portWalls", 1);
    row("no shared wall", R"({"portSharedWall":false})", "portWalls", 0);
    row("walls win over shared wall", R"({"portWalls":2,"portSharedWall":true})", "portWalls", 2);
    row("walls mistyped, shared wall ignored", R"({"portWalls":"2","portSharedWall":true})",
        "portWalls", 0);
    // Colours: hexadecimal or a name; anything else is invalid.
    row("colour hex", R"({"color":"#FF8000"})", "color", QColor(255, 128, 0));
    row("colour name", R"({"color":"red"})", "color", QColor(Qt::red));
    row("colour empty", R"({"color":""})", "color", QColor());
    row("colour unparsable", R"({"color":"not a colour"})", "color", QColor());
    row("colour as number", R"({"color":5})", "color", QColor());
}

void TestBoxModelIo::readRules() {
    QFETCH(QByteArray, model);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    const LoadResult r = boxmodelio::loadKvbox(kvboxWith(model));
    QVERIFY2(r.ok, qPrintable(r.error));
    const QVariant actual = fieldOf(r.models.first(), field);
    QVERIFY2(actual.isValid(), "unknown field in the table");
    QCOMPARE(actual, expected);
}

void TestBoxModelIo::heldToFieldRanges_data() {
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    auto row = [](const char* name, const char* json, const char* field, QVariant v) {
        QTest::newRow(name) << QByteArray(json) << QString(field) << v;
    };
    // Counts and codes: the largest 32-bit number is a whole number, so it is read, then held.
    row("numPorts 2147483647", R"({"numPorts":2147483647})", "numPorts", 8);
    row("numPortsFront 2147483647", R"({"numPortsFront":2147483647})", "numPortsFront", 8);
    row("numDrivers 2147483647", R"({"numDrivers":2147483647})", "numDrivers", 16);
    row("numPorts 5 kept", R"({"numPorts":5})", "numPorts", 5);
    // Box and port sizes go to the ends of their fields.
    row("volumeL 1e300", R"({"volumeL":1e300})", "volumeL", 10000.0);
    row("volumeL -1e300", R"({"volumeL":-1e300})", "volumeL", 1.0);
    row("volumeFront_L 1e300", R"({"volumeFront_L":1e300})", "volumeFront_L", 10000.0);
    row("fb 0", R"({"fb":0})", "fb", 1.0);
    row("QL 1e9", R"({"QL":1e9})", "QL", 50.0);
    row("boxWidth 1e300", R"({"boxWidth_mm":1e300})", "boxWidth_mm", 5000.0);
    row("line length 1e6 cm", R"({"lineLength_cm":1e6})", "lineLength_cm", 1000.0);
    row("line length 1 cm", R"({"lineLength_cm":1})", "lineLength_cm", 10.0);
    row("stuffing 1e300", R"({"lineStuffing_kgm3":1e300})", "lineStuffing_kgm3", 30.0);
    row("driver offset 99 %", R"({"lineDriverOffset_pct":99})", "lineDriverOffset_pct", 45.0);
    row("insert depth 1e300", R"({"portInsertDepth_mm":1e300})", "portInsertDepth_mm", 10000.0);
    row("wall 0 mm", R"({"portWallThick_mm":0})", "portWallThick_mm", 0.5);
    row("hpfFreq 1e308", R"({"hpfFreq":1e308})", "hpfFreq", 120.0);
    row("pe 1e300", R"({"pe_W":1e300})", "pe_W", 10000.0);
    // A round port's diameter has its own, narrower field; a slot's width the wider one.
    row("round port 900 mm", R"({"portWidth_mm":900})", "portWidth_mm", 400.0);
    row("slot 900 mm wide", R"({"portShape":1,"portWidth_mm":900})", "portWidth_mm", 900.0);
    row("slot 1e300 wide", R"({"portShape":1,"portWidth_mm":1e300})", "portWidth_mm", 1000.0);
    row("round front port 1e300", R"({"portFrontWidth_mm":1e300})", "portFrontWidth_mm", 400.0);
    // Driver values: below the field's first step they are "not given", above it its end.
    row("fs 1e300", R"({"fs":1e300})", "fs", 2000.0);
    row("fs 0.5", R"({"fs":0.5})", "fs", 0.0);
    row("fs 1 is the dash", R"({"fs":1})", "fs", 0.0);
    row("fs 1.5 kept", R"({"fs":1.5})", "fs", 1.5);
    row("Qts -3", R"({"Qts":-3})", "Qts", 0.0);
    row("Qms 1e300", R"({"Qms":1e300})", "Qms", 500.0);
    row("Vas 1e300", R"({"Vas_L":1e300})", "Vas_L", 99999.0);
    row("Sd 0.05", R"({"Sd_cm2":0.05})", "Sd_cm2", 0.0);
}

void TestBoxModelIo::heldToFieldRanges() {
    QFETCH(QByteArray, model);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    const LoadResult r = boxmodelio::loadKvbox(kvboxWith(model));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(fieldOf(r.models.first(), field), expected);
    // A project reads its models the same way.
    const LoadResult p =
        boxmodelio::loadKvproj(R"({"type":"kvproj","version":2,"models":[)" + model + "]}");
    QVERIFY2(p.ok, qPrintable(p.error));
    QCOMPARE(fieldOf(p.models.first(), field), expected);
}

// A file's JSON cannot hold an infinity or a NaN, but the values held the same way on their
// way from a stored driver can.
void TestBoxModelIo::nonFiniteTakesTheDefault_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const BoxModel defaults;
    // Driver values are "not given" (0, the dash) rather than the end of their field.
    QTest::newRow("fs +inf") << "fs" << inf << 0.0;
    QTest::newRow("fs -inf") << "fs" << -inf << 0.0;
    QTest::newRow("fs NaN") << "fs" << nan << 0.0;
    QTest::newRow("Vas +inf") << "Vas_L" << inf << 0.0;
    QTest::newRow("Sd +inf") << "Sd_cm2" << inf << 0.0;
    // Box values take the model's default.
    QTest::newRow("volumeL +inf") << "volumeL" << inf << defaults.volumeL;
    QTest::newRow("volumeL NaN") << "volumeL" << nan << defaults.volumeL;
    QTest::newRow("fb -inf") << "fb" << -inf << defaults.fb;
}

void TestBoxModelIo::nonFiniteTakesTheDefault() {
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(double, expected);
    double BoxModel::*member = nullptr;
    for (const boxranges::NumberRange& r : boxranges::numbers())
        if (field == QLatin1String(r.name)) member = r.field;
    QVERIFY2(member, "unknown field in the table");
    BoxModel m;
    m.*member = value;
    QCOMPARE(boxranges::heldToFields(m).*member, expected);
}

// Every number key at once at one extreme: each reads within the range of its field (0 for a
// driver value not given), for every enclosure type.
void TestBoxModelIo::everyNumberWithinItsField_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("count");
    // The largest counts make the ports slots, the smallest round ones.
    for (const char* type : {"sealed", "vented", "bandpass4", "bandpass6", "line", "ib"}) {
        const QByteArray tag(type);
        QTest::newRow(tag + ", huge") << type << "1e300"
                                      << "2147483647";
        QTest::newRow(tag + ", hugely negative") << type << "-1e300"
                                                 << "-2147483648";
        QTest::newRow(tag + ", zero") << type << "0"
                                      << "0";
    }
}

void TestBoxModelIo::everyNumberWithinItsField() {
    QFETCH(QString, type);
    QFETCH(QString, number);
    QFETCH(QString, count);
    QStringList keys;
    for (const boxranges::NumberRange& r : boxranges::numbers())
        keys << QString::fromLatin1(r.name);
    QString json = QStringLiteral("{\"encType\":\"%1\"").arg(type);
    for (const QString& key : keys)
        json += QStringLiteral(",\"%1\":%2").arg(key, number);
    for (const boxranges::CountRange& r : boxranges::counts())
        if (QLatin1String(r.name) != QLatin1String("encType"))
            json += QStringLiteral(",\"%1\":%2").arg(QLatin1String(r.name), count);
    json += QLatin1Char('}');
    const LoadResult loaded = boxmodelio::loadKvbox(kvboxWith(json.toUtf8()));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const BoxModel& m = loaded.models.first();
    for (const boxranges::NumberRange& r : boxranges::numbers()) {
        const double v = m.*r.field;
        const bool notGiven = r.outside == boxranges::Outside::NotGiven && v == 0;
        QVERIFY2(notGiven || (v >= r.low && v <= r.high),
                 qPrintable(QStringLiteral("%1 = %2").arg(QLatin1String(r.name)).arg(v)));
    }
    for (const boxranges::CountRange& r : boxranges::counts())
        QVERIFY2(m.*r.field >= r.low && m.*r.field <= r.high, r.name);
    const double diameterMax = boxranges::kRoundPortDiameterMax_mm;
    if (m.portShape == 0) QVERIFY(m.portWidth_mm <= diameterMax);
    if (m.portFrontShape == 0) QVERIFY(m.portFrontWidth_mm <= diameterMax);
}

void TestBoxModelIo::envelopeFailures_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("error"); // exact, or a prefix ending in ": "

    const QString notJson = "Not valid JSON: ";
    const QString notKvbox = "Not a valid .kvbox file.";
    const QString notKvproj = "Not a valid .kvproj file.";
    QTest::newRow("truncated") << QByteArray(R"({"type":"kvbox","model":{)") << false << notJson;
    QTest::newRow("empty file") << QByteArray() << false << notJson;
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
    QCOMPARE(r.version, 1);
    if (error.endsWith(": ")) {
        QVERIFY2(r.error.startsWith(error), qPrintable(r.error));
        QVERIFY2(r.error.size() > error.size(), "the parser's own text follows");
    } else {
        QCOMPARE(r.error, error);
    }
}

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
    const QByteArray v = version.isEmpty() ? QByteArray() : ",\"version\":" + version;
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
    QCOMPARE(box.models.first().volumeL, 40.0);
    QVERIFY(!box.models.first().autoName);

    // A project without a list of models is refused, so that opening it empties no page.
    for (const char* models : {R"({"fs":30})", "5", "null", R"("[]")"}) {
        const LoadResult notArray = boxmodelio::loadKvproj(
            QByteArray(R"({"type":"kvproj","version":2,"models":)") + models + "}");
        QVERIFY2(!notArray.ok, models);
        QCOMPARE(notArray.error, QStringLiteral("Not a valid .kvproj file."));
        QVERIFY(notArray.models.isEmpty());
    }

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
    huge.append(QByteArray(100 * 1024 * 1024, ' '));
    LoadResult r = boxmodelio::loadKvbox(huge);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QString("Not a valid .kvbox file: it is larger than 16 MB."));
    QVERIFY(r.models.isEmpty());

    // Nesting far beyond any model: the parser refuses it.
    const int depth = 100000;
    const QByteArray nested =
        kvboxWith("{\"fs\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}");
    r = boxmodelio::loadKvbox(nested);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith("Not valid JSON: "), qPrintable(r.error));

    // Moderate nesting inside a value is just a value of the wrong type.
    const QByteArray someNesting =
        kvboxWith("{\"fs\":" + QByteArray(200, '[') + QByteArray(200, ']') + ",\"Re\":4}");
    r = boxmodelio::loadKvbox(someNesting);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.models.first().fs, 0.0);
    QCOMPARE(r.models.first().Re, 4.0);

    // A project of thousands of empty objects would be millions of models in a larger file.
    QByteArray many = R"({"type":"kvproj","version":2,"models":[{})";
    for (int i = 0; i < 1000; ++i)
        many += ",{}";
    many += "]}";
    r = boxmodelio::loadKvproj(many);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QString("Not a valid .kvproj file: it holds more than 1000 models."));
    QVERIFY(r.models.isEmpty());
}

void TestBoxModelIo::changedValuesAreNamed_data() {
    QTest::addColumn<QByteArray>("file"); // the whole model file
    QTest::addColumn<QString>("note");
    const auto box = [](const char* model) { return kvboxWith(model); };
    const QString one = QStringLiteral("1 value of the file was changed on opening: %1.");

    // Each kind of value the reader cannot take as written, and what the page then shows.
    QTest::newRow("a number as text")
        << box(R"({"volumeL":"60"})") << one.arg(R"(volumeL "60" as 40)");
    QTest::newRow("a driver value as text") << box(R"({"fs":"31"})") << one.arg(R"(fs "31" as –)");
    QTest::newRow("a volume below its field")
        << box(R"({"volumeL":-40})") << one.arg("volumeL -40 as 1");
    QTest::newRow("a driver value beyond its field")
        << box(R"({"fs":1e300})") << one.arg("fs 1e+300 as 2000");
    QTest::newRow("a count beyond its field")
        << box(R"({"numPorts":2147483647})") << one.arg("numPorts 2147483647 as 8");
    QTest::newRow("a fraction for a count")
        << box(R"({"numDrivers":2.5})") << one.arg("numDrivers 2.5 as 1");
    QTest::newRow("an enclosure type by number")
        << box(R"({"encType":7})") << one.arg("encType 7 as sealed");
    QTest::newRow("an enclosure type in capitals")
        << box(R"({"encType":"Vented"})") << one.arg(R"(encType "Vented" as sealed)");
    QTest::newRow("a filter order the page does not offer")
        << box(R"({"hpfOrder":3})") << one.arg("hpfOrder 3 as 2");
    QTest::newRow("a name as a number") << box(R"({"name":5})") << one.arg(R"(name 5 as "")");
    QTest::newRow("a flag as text")
        << box(R"({"isDVC":"yes"})") << one.arg(R"(isDVC "yes" as false)");
    QTest::newRow("a list for a number") << box(R"({"Qts":[0.4]})") << one.arg("Qts a list as –");
    QTest::newRow("a model that is no object") << box("5") << one.arg("model 5 as the defaults");
    QTest::newRow("the version as text")
        << QByteArray(R"({"type":"kvbox","version":"3","model":{}})")
        << one.arg(R"(version "3" as 1)");
    // A port of −75 × −50 mm: both sides held to the field's 10 mm, keys in name order.
    QTest::newRow("a port of negative sides")
        << box(R"({"portShape":1,"portWidth_mm":-75,"portHeight_mm":-50})")
        << QStringLiteral("2 values of the file were changed on opening: portHeight_mm -50 as 10, "
                          "portWidth_mm -75 as 10.");
    // A round port's diameter is held to its own field's 400 mm.
    QTest::newRow("a round port too wide")
        << box(R"({"portShape":0,"portWidth_mm":500})") << one.arg("portWidth_mm 500 as 400");
    // Three by name, the rest counted.
    QTest::newRow("five at once")
        << box(R"({"Qts":"x","fb":0,"numPorts":0,"volumeL":"60","xmax_mm":-1})")
        << QStringLiteral("5 values of the file were changed on opening: Qts \"x\" as –, fb 0 as "
                          "1, numPorts 0 as 1, and 2 more.");
}

void TestBoxModelIo::changedValuesAreNamed() {
    QFETCH(QByteArray, file);
    QFETCH(QString, note);
    const LoadResult r = boxmodelio::loadKvbox(file);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(boxmodelio::changesNote(r.changes), note);
    for (const boxmodelio::ValueChange& c : r.changes)
        QCOMPARE(c.model, -1);
}

void TestBoxModelIo::cleanFilesOpenWithoutAChange_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("every field saved by this build")
        << QJsonDocument(boxmodelio::kvboxDocument(distinctive())).toJson();
    QTest::newRow("a default model")
        << QJsonDocument(boxmodelio::kvboxDocument(BoxModel())).toJson();
    QTest::newRow("no keys at all") << kvboxWith("{}");
    QTest::newRow("no version") << QByteArray(R"({"type":"kvbox","model":{"fs":30}})");
    QTest::newRow("a newer version") << QByteArray(R"({"type":"kvbox","version":3,"model":{}})");
    // Version 1 knows the enclosure by its flags alone.
    QTest::newRow("legacy flags") << kvboxWith(R"({"isVented":true,"isInfiniteBaffle":true})");
    QTest::newRow("legacy shared wall") << kvboxWith(R"({"portSharedWall":true})");
    QTest::newRow("a whole count written as 2.0") << kvboxWith(R"({"numPorts":2.0})");
    // A colour is written in one spelling of many; the page gives an opened model its own.
    QTest::newRow("a colour by name") << kvboxWith(R"({"color":"red"})");
    QTest::newRow("keys of a newer build") << kvboxWith(R"({"futureKey":1,"driverMake":"A"})");
}

void TestBoxModelIo::cleanFilesOpenWithoutAChange() {
    QFETCH(QByteArray, file);
    const LoadResult r = boxmodelio::loadKvbox(file);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY2(r.changes.isEmpty(), qPrintable(boxmodelio::changesNote(r.changes)));
    QCOMPARE(boxmodelio::changesNote(r.changes), QString());
}

void TestBoxModelIo::projectChangesNameTheirModel() {
    const LoadResult r = boxmodelio::loadKvproj(
        R"({"type":"kvproj","version":2,"models":[{"fs":30},{"volumeL":"60"},7]})");
    QVERIFY(r.ok);
    QCOMPARE(r.models.size(), 3);
    QCOMPARE(r.changes.size(), 2);
    QCOMPARE(r.changes[0].model, 1);
    QCOMPARE(r.changes[0].key, QStringLiteral("volumeL"));
    QCOMPARE(r.changes[0].inFile, QStringLiteral("\"60\""));
    QCOMPARE(r.changes[0].used, QStringLiteral("40"));
    QCOMPARE(boxmodelio::changesNote(r.changes),
             QStringLiteral("2 values of the file were changed on opening: model 2 volumeL \"60\" "
                            "as 40, model 3 model 7 as the defaults."));
    // A project saved by this build opens unchanged.
    const LoadResult clean = boxmodelio::loadKvproj(
        QJsonDocument(boxmodelio::kvprojDocument({distinctive(), BoxModel()})).toJson());
    QVERIFY(clean.ok);
    QVERIFY(clean.changes.isEmpty());
}

QTEST_GUILESS_MAIN(TestBoxModelIo)
#include "tst_boxmodelio.moc"
