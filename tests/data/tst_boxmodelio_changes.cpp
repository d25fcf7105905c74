/*
 * Checks how single-model and project files are read into BoxModel when their values are out of
 * range, mistyped or in an older form, and how the changes made on the way are put into words. The
 * tables hold small JSON texts, which kvboxWith() wraps into files; loadKvbox() or loadKvproj()
 * reads them, and the tests compare the returned models or the sentence changesNote() makes from
 * the returned changes. Fields are reached by name, through fieldOf() or the member pointers in
 * the boxranges tables, so a name in a row must match theirs. The closing tests make sure that
 * acceptable files come back with an empty change list.
 */
#include "boxmodelio.h"
#include "boxmodeliofixture.h"
#include "boxmodelranges.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

using boxmodelio::LoadResult;

namespace {

// The field a read-rule row looks at, as a variant.
QVariant fieldOf(const BoxModel& m, const QString& field) {
    // A name found neither in this list nor in boxranges::numbers() gives an invalid QVariant,
    // which readRules() reports as a mistake in its table. A new field that is not a ranged number
    // has to be added here before a row can name it.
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
    // r.field is a pointer to a member, so m.*r.field reads the number this range entry describes.
    // insert() replaces an entry with the same key, so names that are also listed above (fs,
    // volumeL, fb) are simply written again from the same member.
    for (const boxranges::NumberRange& r : boxranges::numbers())
        fields.insert(QString::fromLatin1(r.name), m.*r.field);
    return fields.value(field);
}

} // namespace

// Qt Test runs a slot once per row of the table built by the slot of the same name ending in
// _data. The pairing is by name alone, so both must be renamed together.
// projectChangesNameTheirModel() has no table and runs once.
class TestBoxModelIoChanges : public QObject {
    Q_OBJECT
private slots:
    void readRules_data();
    void readRules();
    void heldToFieldRanges_data();
    void heldToFieldRanges();
    void nonFiniteTakesTheDefault_data();
    void nonFiniteTakesTheDefault();
    void everyNumberWithinItsField_data();
    void everyNumberWithinItsField();
    void changedValuesAreNamed_data();
    void changedValuesAreNamed();
    void cleanFilesOpenWithoutAChange_data();
    void cleanFilesOpenWithoutAChange();
    void projectChangesNameTheirModel();
};

// A row sets only the keys it is about and names one field to look at, which need not be a key in
// its JSON. Keys left out take the model's defaults.
void TestBoxModelIoChanges::readRules_data() {
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    auto row = [](const char* name, const char* json, const char* field, QVariant v) {
        QTest::newRow(name) << QByteArray(json) << QString(field) << v;
    };
    // Clamps and floors.
    row("portWalls 7", R"({"portWalls":7})", "portWalls", 3);
    // Numbers outside a count's range go to the nearer end: -1 reads as 0 here, and 9 reads as 3
    // in the next row.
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
    // This field depends on another one: 7 reads as 1 beside mounting 1, but even a plain 1 reads
    // as 0 when mounting is absent. The reader therefore has to settle mounting before it can
    // settle lineDualDriver.
    row("lineDualDriver 7, isobaric", R"({"lineDualDriver":7,"mounting":1})", "lineDualDriver", 1);
    row("lineDualDriver 7 closes the line", R"({"lineDualDriver":7,"mounting":1})", "lineClosedEnd",
        1);
    row("lineDualDriver without isobaric", R"({"lineDualDriver":1})", "lineDualDriver", 0);
    // A negative number reads as 1 here, not as the nearer end 0 that portFrontFlare -1 gives.
    // Holding this field like an ordinary range would break the row.
    row("lineClosedEnd -1", R"({"lineClosedEnd":-1})", "lineClosedEnd", 1);
    row("dvcWiring 5", R"({"dvcWiring":5})", "dvcWiring", 1);
    // The accepted orders shown here are 0, 2 and 4, and an odd one drops to the order below it: 1
    // gives 0 and 3 gives 2. Beyond the ends, 6 gives 4 and -5 gives 0.
    row("hpfOrder 1", R"({"hpfOrder":1})", "hpfOrder", 0);
    row("hpfOrder 2", R"({"hpfOrder":2})", "hpfOrder", 2);
    row("hpfOrder 3", R"({"hpfOrder":3})", "hpfOrder", 2);
    row("hpfOrder 6", R"({"hpfOrder":6})", "hpfOrder", 4);
    row("hpfOrder -5", R"({"hpfOrder":-5})", "hpfOrder", 0);
    // Box dimensions may be 0, so a negative one is held at 0 and a written 0 stays, unlike
    // volumeL, whose lowest value is 1.
    row("boxDepth -5", R"({"boxDepth_mm":-5})", "boxDepth_mm", 0.0);
    row("boxWidth 0", R"({"boxWidth_mm":0})", "boxWidth_mm", 0.0);
    row("boxHeight kept", R"({"boxHeight_mm":250.5})", "boxHeight_mm", 250.5);
    // Values of another JSON type read as the default.
    row("fractional count", R"({"numPorts":2.5})", "numPorts", 1);
    // Fractions are neither rounded nor cut: 3.7 gives the default -1, not 3 or 4, just as
    // numPorts 2.5 above gives 1 and not 2.
    row("fractional id", R"({"driverId":3.7})", "driverId", -1);
    // 1e12 is a whole number but does not fit into 32 bits, so it reads as the default -1 instead
    // of turning into some other id.
    row("id out of range", R"({"driverId":1e12})", "driverId", -1);
    row("integer as text", R"({"wiringMode":"1"})", "wiringMode", 0);
    row("number as text", R"({"fs":"50"})", "fs", 0.0);
    row("number as bool", R"({"volumeL":true})", "volumeL", 40.0);
    row("number as null", R"({"volumeL":null})", "volumeL", 40.0);
    row("number as array", R"({"fb":[1]})", "fb", 35.0);
    // visible defaults to true, so a reader that took 0 for false would be caught here. autoName
    // and isDVC default to false and get values that a lenient reader would take for true.
    row("bool as number", R"({"visible":0})", "visible", true);
    row("bool as text", R"({"autoName":"true"})", "autoName", false);
    row("bool as 1", R"({"isDVC":1})", "isDVC", false);
    row("name as number", R"({"name":5})", "name", QString());
    // JSON has one number type, so 4.0 is the same whole number as 4 and must not be treated as a
    // fraction.
    row("whole number as double", R"({"numDrivers":4.0})", "numDrivers", 4);
    // Enclosure type by name, case-sensitive; the legacy flags only without it.
    row("type vented", R"({"encType":"vented"})", "encType", 1);
    row("type line", R"({"encType":"line"})", "encType", 5);
    row("type bandpass6", R"({"encType":"bandpass6"})", "encType", 4);
    // Falls back to 0, the sealed type, because the comparison keeps case. The numeric code 1 in
    // the next row is refused too: the key takes names only.
    row("type in capitals", R"({"encType":"Vented"})", "encType", 0);
    row("type as number", R"({"encType":1})", "encType", 0);
    row("type unknown", R"({"encType":"horn"})", "encType", 0);
    row("legacy vented", R"({"isVented":true})", "encType", 1);
    row("legacy baffle", R"({"isInfiniteBaffle":true})", "encType", 2);
    // With both old flags set the baffle wins, so it has to be looked at before isVented; the
    // other order would give 1.
    row("legacy both", R"({"isVented":true,"isInfiniteBaffle":true})", "encType", 2);
    row("name wins over flags", R"({"encType":"sealed","isVented":true})", "encType", 0);
    row("shared wall", R"({"portSharedWall":true})", "portWalls", 1);
    row("no shared wall", R"({"portSharedWall":false})", "portWalls", 0);
    row("walls win over shared wall", R"({"portWalls":2,"portSharedWall":true})", "portWalls", 2);
    // The presence of portWalls decides, not whether its value is usable. The text "2" gives the
    // default 0, and the older key is not used as a fallback, which would give 1.
    row("walls mistyped, shared wall ignored", R"({"portWalls":"2","portSharedWall":true})",
        "portWalls", 0);
    // Colours: hexadecimal or a name; anything else is invalid.
    row("colour hex", R"({"color":"#FF8000"})", "color", QColor(255, 128, 0));
    row("colour name", R"({"color":"red"})", "color", QColor(Qt::red));
    // The expected value is an invalid QColor, which is not equal to black, so a reader that
    // stored black for an empty text would fail.
    row("colour empty", R"({"color":""})", "color", QColor());
    row("colour unparsable", R"({"color":"not a colour"})", "color", QColor());
    row("colour as number", R"({"color":5})", "color", QColor());
}

// Loads a one-model file and compares a single field. A failed QVERIFY2 leaves the function, so
// models.first() is reached only after a successful load.
void TestBoxModelIoChanges::readRules() {
    QFETCH(QByteArray, model);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    const LoadResult r = boxmodelio::loadKvbox(kvboxWith(model));
    QVERIFY2(r.ok, qPrintable(r.error));
    const QVariant actual = fieldOf(r.models.first(), field);
    // Catches a misspelt field name in the table, which would otherwise look like a wrong value
    // read from the file.
    QVERIFY2(actual.isValid(), "unknown field in the table");
    QCOMPARE(actual, expected);
}

// These rows cover numbers that are readable but lie beyond what their field can hold. They have
// the same columns as readRules_data(), and each one is run through both loaders.
void TestBoxModelIoChanges::heldToFieldRanges_data() {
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
    // A value inside the range has to pass through unchanged, so a reader that gave the upper end
    // for every large count and also moved ordinary ones would be noticed.
    row("numPorts 5 kept", R"({"numPorts":5})", "numPorts", 5);
    // Box and port sizes go to the ends of their fields.
    row("volumeL 1e300", R"({"volumeL":1e300})", "volumeL", 10000.0);
    row("volumeL -1e300", R"({"volumeL":-1e300})", "volumeL", 1.0);
    row("volumeFront_L 1e300", R"({"volumeFront_L":1e300})", "volumeFront_L", 10000.0);
    // Goes to the low end 1, not to the default 35. A readable number is held at the nearer end;
    // it is text or a list in its place that takes the default, as readRules_data() shows.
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
    // 900 mm is above the round port's 400 and below the slot's 1000, so it is kept only because
    // portShape is 1. Without that key the row above gives 400, so the shape must be known before
    // the width is held.
    row("slot 900 mm wide", R"({"portShape":1,"portWidth_mm":900})", "portWidth_mm", 900.0);
    row("slot 1e300 wide", R"({"portShape":1,"portWidth_mm":1e300})", "portWidth_mm", 1000.0);
    row("round front port 1e300", R"({"portFrontWidth_mm":1e300})", "portFrontWidth_mm", 400.0);
    // Driver values: below the field's first step they are "not given", above it its end.
    row("fs 1e300", R"({"fs":1e300})", "fs", 2000.0);
    // Too small a driver value becomes 0 and not the low end: 0.5 gives 0 here, while fb 0 gives 1
    // above.
    row("fs 0.5", R"({"fs":0.5})", "fs", 0.0);
    // The bottom value itself still counts as not given, so 1 reads as 0 and 1.5 is the row that
    // shows a small value being kept.
    row("fs 1 is the dash", R"({"fs":1})", "fs", 0.0);
    row("fs 1.5 kept", R"({"fs":1.5})", "fs", 1.5);
    row("Qts -3", R"({"Qts":-3})", "Qts", 0.0);
    row("Qms 1e300", R"({"Qms":1e300})", "Qms", 500.0);
    row("Vas 1e300", R"({"Vas_L":1e300})", "Vas_L", 99999.0);
    row("Sd 0.05", R"({"Sd_cm2":0.05})", "Sd_cm2", 0.0);
}

// Puts the same model text first into a single-model file and then into a project with one entry,
// so that neither loader can apply different limits.
void TestBoxModelIoChanges::heldToFieldRanges() {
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
void TestBoxModelIoChanges::nonFiniteTakesTheDefault_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected box values come from a default-constructed model, so these rows follow the
    // model if its defaults change.
    const BoxModel defaults;
    // Driver values are "not given" (0, the dash) rather than the end of their field.
    QTest::newRow("fs +inf") << "fs" << inf << 0.0;
    // Both infinities give 0, whereas the finite fs 1e300 in heldToFieldRanges_data() gives the
    // upper end 2000. The check for a finite number therefore has to come before the value is
    // held.
    QTest::newRow("fs -inf") << "fs" << -inf << 0.0;
    QTest::newRow("fs NaN") << "fs" << nan << 0.0;
    QTest::newRow("Vas +inf") << "Vas_L" << inf << 0.0;
    QTest::newRow("Sd +inf") << "Sd_cm2" << inf << 0.0;
    // Box values take the model's default.
    QTest::newRow("volumeL +inf") << "volumeL" << inf << defaults.volumeL;
    QTest::newRow("volumeL NaN") << "volumeL" << nan << defaults.volumeL;
    QTest::newRow("fb -inf") << "fb" << -inf << defaults.fb;
}

// Works without a file: it finds the member by its range name, sets it on a default model and
// passes that model to boxranges::heldToFields().
void TestBoxModelIoChanges::nonFiniteTakesTheDefault() {
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(double, expected);
    // Stays null when no range entry has the row's name. The check after the loop then ends the
    // test before the pointer is used.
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
void TestBoxModelIoChanges::everyNumberWithinItsField_data() {
    // Six enclosure types at three extremes make 18 rows. The numbers are kept as text because
    // they are pasted into JSON as they stand.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("count");
    // The largest counts make the ports slots, the smallest round ones.
    for (const char* type : {"sealed", "vented", "bandpass4", "bandpass6", "line", "ib"}) {
        // A QByteArray lets + join the type and the ending into a row name, which two plain
        // character pointers would not allow.
        const QByteArray tag(type);
        // Counts get the ends of the 32-bit range instead of 1e300. They can then be read and held
        // to their range, where a number too large for an integer would take the default, as
        // driverId 1e12 does.
        QTest::newRow(tag + ", huge") << type << "1e300"
                                      << "2147483647";
        QTest::newRow(tag + ", hugely negative") << type << "-1e300"
                                                 << "-2147483648";
        QTest::newRow(tag + ", zero") << type << "0"
                                      << "0";
    }
}

// The keys come from the range tables, so an entry added to boxranges is tested here without a
// change to this function.
void TestBoxModelIoChanges::everyNumberWithinItsField() {
    QFETCH(QString, type);
    QFETCH(QString, number);
    QFETCH(QString, count);
    QStringList keys;
    for (const boxranges::NumberRange& r : boxranges::numbers())
        keys << QString::fromLatin1(r.name);
    QString json = QStringLiteral("{\"encType\":\"%1\"").arg(type);
    for (const QString& key : keys)
        json += QStringLiteral(",\"%1\":%2").arg(key, number);
    // encType is left out because the text already starts with it as a name. A second encType key
    // holding a number would contradict that name.
    for (const boxranges::CountRange& r : boxranges::counts())
        if (QLatin1String(r.name) != QLatin1String("encType"))
            json += QStringLiteral(",\"%1\":%2").arg(QLatin1String(r.name), count);
    json += QLatin1Char('}');
    const LoadResult loaded = boxmodelio::loadKvbox(kvboxWith(json.toUtf8()));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const BoxModel& m = loaded.models.first();
    for (const boxranges::NumberRange& r : boxranges::numbers()) {
        const double v = m.*r.field;
        // A driver value that was not given is stored as 0, which may lie below r.low. The
        // exemption holds only for entries marked NotGiven, so a box value of 0 still has to fit
        // its range.
        const bool notGiven = r.outside == boxranges::Outside::NotGiven && v == 0;
        QVERIFY2(notGiven || (v >= r.low && v <= r.high),
                 qPrintable(QStringLiteral("%1 = %2").arg(QLatin1String(r.name)).arg(v)));
    }
    for (const boxranges::CountRange& r : boxranges::counts())
        QVERIFY2(m.*r.field >= r.low && m.*r.field <= r.high, r.name);
    const double diameterMax = boxranges::kRoundPortDiameterMax_mm;
    // The table's range for the width cannot depend on the shape, so the narrower limit is checked
    // separately and only for a round port. A slot may be up to 1000 mm wide and would fail it.
    if (m.portShape == 0) QVERIFY(m.portWidth_mm <= diameterMax);
    if (m.portFrontShape == 0) QVERIFY(m.portFrontWidth_mm <= diameterMax);
}

// This table holds whole files and not just models, because one row needs a mistyped version,
// which stands outside the model object.
void TestBoxModelIoChanges::changedValuesAreNamed_data() {
    QTest::addColumn<QByteArray>("file"); // the whole model file
    QTest::addColumn<QString>("note");
    const auto box = [](const char* model) { return kvboxWith(model); };
    // The wording for exactly one change. Rows with more changes spell out the whole sentence,
    // since both the noun and the verb become plural. The note names at most three changes in
    // full: with five, three are listed and 5 - 3 = 2 are counted.
    const QString one = QStringLiteral("1 value of the file was changed on opening: %1.");

    // Each kind of value the reader cannot take as written, and what the page then shows.
    QTest::newRow("a number as text")
        << box(R"({"volumeL":"60"})") << one.arg(R"(volumeL "60" as 40)");
    // A driver value that falls back to "not given" is shown as a dash, not as the stored 0.
    // Quotes stay around the file's value, so text can be told from a number.
    QTest::newRow("a driver value as text") << box(R"({"fs":"31"})") << one.arg(R"(fs "31" as –)");
    QTest::newRow("a volume below its field")
        << box(R"({"volumeL":-40})") << one.arg("volumeL -40 as 1");
    // The number is printed from its parsed value, so 1e300 in the file appears as 1e+300 in the
    // note.
    QTest::newRow("a driver value beyond its field")
        << box(R"({"fs":1e300})") << one.arg("fs 1e+300 as 2000");
    QTest::newRow("a count beyond its field")
        << box(R"({"numPorts":2147483647})") << one.arg("numPorts 2147483647 as 8");
    QTest::newRow("a fraction for a count")
        << box(R"({"numDrivers":2.5})") << one.arg("numDrivers 2.5 as 1");
    // The value in use is shown by its name, sealed, and not by its code 0.
    QTest::newRow("an enclosure type by number")
        << box(R"({"encType":7})") << one.arg("encType 7 as sealed");
    QTest::newRow("an enclosure type in capitals")
        << box(R"({"encType":"Vented"})") << one.arg(R"(encType "Vented" as sealed)");
    QTest::newRow("a filter order the page does not offer")
        << box(R"({"hpfOrder":3})") << one.arg("hpfOrder 3 as 2");
    QTest::newRow("a name as a number") << box(R"({"name":5})") << one.arg(R"(name 5 as "")");
    QTest::newRow("a flag as text")
        << box(R"({"isDVC":"yes"})") << one.arg(R"(isDVC "yes" as false)");
    // A list is described and not written out, which keeps the note short whatever the list
    // contains.
    QTest::newRow("a list for a number") << box(R"({"Qts":[0.4]})") << one.arg("Qts a list as –");
    // The load still succeeds: the whole model takes its defaults, and this counts as one change
    // under the key "model", not one for each field.
    QTest::newRow("a model that is no object") << box("5") << one.arg("model 5 as the defaults");
    // A version that is not a number is reported and treated as 1. A missing version is not
    // reported, as cleanFilesOpenWithoutAChange_data() shows.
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

// Compares the finished sentence and then the model index of each change. In a single-model file
// that index is -1, since there is no position to name.
void TestBoxModelIoChanges::changedValuesAreNamed() {
    QFETCH(QByteArray, file);
    QFETCH(QString, note);
    const LoadResult r = boxmodelio::loadKvbox(file);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(boxmodelio::changesNote(r.changes), note);
    for (const boxmodelio::ValueChange& c : r.changes)
        QCOMPARE(c.model, -1);
}

// The first two rows send this build's own output back through the reader. They fail if the writer
// produces a value that the reader would alter.
void TestBoxModelIoChanges::cleanFilesOpenWithoutAChange_data() {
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
    // Older keys are converted into portWalls and encType without a note, because nothing the file
    // said is lost.
    QTest::newRow("legacy shared wall") << kvboxWith(R"({"portSharedWall":true})");
    QTest::newRow("a whole count written as 2.0") << kvboxWith(R"({"numPorts":2.0})");
    // A colour is written in one spelling of many; the page gives an opened model its own.
    QTest::newRow("a colour by name") << kvboxWith(R"({"color":"red"})");
    // Unknown keys are skipped without a note, so a file from a newer build can be opened.
    QTest::newRow("keys of a newer build") << kvboxWith(R"({"futureKey":1,"driverMake":"A"})");
}

void TestBoxModelIoChanges::cleanFilesOpenWithoutAChange() {
    QFETCH(QByteArray, file);
    const LoadResult r = boxmodelio::loadKvbox(file);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Passes the note as the failure message, so a failing row names the value that was changed.
    QVERIFY2(r.changes.isEmpty(), qPrintable(boxmodelio::changesNote(r.changes)));
    QCOMPARE(boxmodelio::changesNote(r.changes), QString());
}

// The project holds a good model, one with a mistyped volume and a bare 7. The 7 still takes a
// place in the list as a default model, so there are three models but only two changes.
void TestBoxModelIoChanges::projectChangesNameTheirModel() {
    const LoadResult r = boxmodelio::loadKvproj(
        R"({"type":"kvproj","version":2,"models":[{"fs":30},{"volumeL":"60"},7]})");
    QVERIFY(r.ok);
    QCOMPARE(r.models.size(), 3);
    QCOMPARE(r.changes.size(), 2);
    // The stored index counts from 0, while the note counts from 1: index 1 is written as "model
    // 2".
    QCOMPARE(r.changes[0].model, 1);
    QCOMPARE(r.changes[0].key, QStringLiteral("volumeL"));
    // inFile keeps the JSON quotes, and the note prints it as it is.
    QCOMPARE(r.changes[0].inFile, QStringLiteral("\"60\""));
    QCOMPARE(r.changes[0].used, QStringLiteral("40"));
    // In "model 3 model 7 as the defaults" the first "model 3" is the place in the project, the
    // second "model" is the key and 7 is what the file had there.
    QCOMPARE(boxmodelio::changesNote(r.changes),
             QStringLiteral("2 values of the file were changed on opening: model 2 volumeL \"60\" "
                            "as 40, model 3 model 7 as the defaults."));
    // A project saved by this build opens unchanged.
    const LoadResult clean = boxmodelio::loadKvproj(
        QJsonDocument(boxmodelio::kvprojDocument({distinctive(), BoxModel()})).toJson());
    QVERIFY(clean.ok);
    QVERIFY(clean.changes.isEmpty());
}

// Starts the tests on a QCoreApplication, so they need no display. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBoxModelIoChanges)
#include "tst_boxmodelio_changes.moc"
