// The bound driver's make and model in model and project files, and the rule that decides on
// open whether a model stays bound to the database driver its id names.
#include "boxmodelio.h"
#include "modelbinding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <limits>

using boxmodelio::DriverIdentity;

Q_DECLARE_METATYPE(BoxModel)

namespace {

// A model bound to driver 7 with the values a file would hold for it.
BoxModel boundModel() {
    BoxModel m;
    m.name = QStringLiteral("SW12 / 60 L / vented");
    m.driverId = 7;
    m.fs = 28.123456;
    m.Qts = 0.38;
    m.Vas_L = 56.7;
    m.Re = 3.4;
    return m;
}

// Driver 7 of some database: fs 28.123456 Hz, Qts 0.38, Vas 0.0567 m³ (56.7 L), Re 3.4 Ω.
DriverRecord driverSeven() {
    DriverRecord r;
    r.id = 7;
    r.make = QStringLiteral("Subco");
    r.model = QStringLiteral("SW12");
    r.fs = 28.123456;
    r.Qts = 0.38;
    r.Vas = 0.0567;
    r.Re = 3.4;
    return r;
}

QByteArray text(const QJsonObject& document) {
    return QJsonDocument(document).toJson();
}

} // namespace

class TestModelBinding : public QObject {
    Q_OBJECT
private slots:
    void filesNameTheBoundDriver();
    void identityIsReadBack();
    void filePrecision_data();
    void filePrecision();
    void bindingHolds_data();
    void bindingHolds();
};

void TestModelBinding::filesNameTheBoundDriver() {
    const BoxModel bound = boundModel();
    BoxModel manual = boundModel();
    manual.driverId = -1;
    const DriverIdentity sw12{QStringLiteral("Subco"), QStringLiteral("SW12")};

    const QJsonObject box = boxmodelio::kvboxDocument(bound, sw12).value("model").toObject();
    QCOMPARE(box.value("driverMake").toString(), QStringLiteral("Subco"));
    QCOMPARE(box.value("driverModel").toString(), QStringLiteral("SW12"));
    QCOMPARE(box.value("driverId").toInt(), 7);
    // Apart from the two new keys the model object is what it always was, format version 2.
    QJsonObject rest = box;
    rest.remove("driverMake");
    rest.remove("driverModel");
    QCOMPARE(rest, boxmodelio::modelToJson(bound));
    QCOMPARE(boxmodelio::kvboxDocument(bound, sw12).value("version").toInt(), 2);

    // Only a bound model with a known driver names one; the project by list position.
    const QJsonArray list =
        boxmodelio::kvprojDocument({bound, manual, bound}, {sw12, sw12}).value("models").toArray();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].toObject().value("driverModel").toString(), QStringLiteral("SW12"));
    QVERIFY(!list[1].toObject().contains("driverMake")); // no driver id
    QVERIFY(!list[2].toObject().contains("driverMake")); // no identity given
    QVERIFY(!boxmodelio::kvboxDocument(bound).value("model").toObject().contains("driverModel"));
}

void TestModelBinding::identityIsReadBack() {
    const DriverIdentity sw12{QStringLiteral("Subco"), QStringLiteral("SW12")};
    BoxModel manual;
    const boxmodelio::LoadResult project = boxmodelio::loadKvproj(
        text(boxmodelio::kvprojDocument({boundModel(), manual}, {sw12, sw12})));
    QVERIFY(project.ok);
    QCOMPARE(project.drivers.size(), 2);
    QVERIFY(project.drivers[0].has_value());
    QCOMPARE(project.drivers[0]->make, QStringLiteral("Subco"));
    QCOMPARE(project.drivers[0]->model, QStringLiteral("SW12"));
    QVERIFY(!project.drivers[1].has_value());
    QCOMPARE(project.models[0].driverId, 7);

    const boxmodelio::LoadResult box =
        boxmodelio::loadKvbox(text(boxmodelio::kvboxDocument(boundModel(), sw12)));
    QCOMPARE(box.drivers.size(), 1);
    QCOMPARE(box.drivers[0]->model, QStringLiteral("SW12"));

    // An older file has no such keys; one key of another type counts as none.
    const boxmodelio::LoadResult older = boxmodelio::loadKvbox(
        R"({"type":"kvbox","version":2,"model":{"driverId":7,"driverMake":5}})");
    QCOMPARE(older.drivers.size(), 1);
    QVERIFY(!older.drivers[0].has_value());
}

void TestModelBinding::filePrecision_data() {
    QTest::addColumn<double>("file");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << 28.1 << 28.1 << true;
    QTest::newRow("within the file's decimal") << 28.1 << 28.104 << true;
    QTest::newRow("next step of that decimal") << 28.1 << 28.2 << false;
    QTest::newRow("past half a step") << 28.1 << 28.16 << false;
    QTest::newRow("six decimals") << 28.123456 << 28.1234563 << true;
    QTest::newRow("six decimals, other") << 28.123456 << 28.12346 << false;
    QTest::newRow("whole number") << 30.0 << 30.4 << true;
    QTest::newRow("whole number, other") << 30.0 << 30.6 << false;
    QTest::newRow("two decimals") << 0.38 << 0.381 << true;
    QTest::newRow("two decimals, other") << 0.38 << 0.39 << false;
    QTest::newRow("zero") << 0.0 << 0.0 << true;
    QTest::newRow("zero against a value") << 0.0 << 0.6 << false;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("not a number") << nan << nan << false;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1e308 << false;
}

void TestModelBinding::filePrecision() {
    QFETCH(double, file);
    QFETCH(double, value);
    QFETCH(bool, equal);
    QCOMPARE(modelbinding::equalToFilePrecision(file, value), equal);
}

void TestModelBinding::bindingHolds_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("withIdentity");
    QTest::addColumn<QString>("savedModel"); // the identity's model name
    QTest::addColumn<DriverRecord>("record");
    QTest::addColumn<bool>("holds");

    const BoxModel m = boundModel();
    const DriverRecord seven = driverSeven();
    DriverRecord other = seven;
    other.make = QStringLiteral("Garage");
    other.model = QStringLiteral("Woofer 8");
    other.fs = 45;
    DriverRecord missing; // what loadDriver gives for an id without a row

    QTest::newRow("named: same make and model") << m << true << "SW12" << seven << true;
    QTest::newRow("named: another driver") << m << true << "SW12" << other << false;
    QTest::newRow("named: model differs in case") << m << true << "sw12" << seven << false;
    // Edited values do not loosen a named binding: the make and model decide.
    BoxModel edited = m;
    edited.fs = 31;
    QTest::newRow("named: values edited") << edited << true << "SW12" << seven << true;
    QTest::newRow("named: no such driver") << m << true << "SW12" << missing << false;

    // 56.7 L in the file is the database's 0.0567 m³.
    QTest::newRow("older: same values") << m << false << "" << seven << true;
    QTest::newRow("older: other values") << m << false << "" << other << false;
    QTest::newRow("older: fs edited") << edited << false << "" << seven << false;
    BoxModel qts = m;
    qts.Qts = 0.41;
    QTest::newRow("older: Qts differs") << qts << false << "" << seven << false;
    // A file that gives Qts to one decimal (0.4) matches 0.38, which rounds to 0.4.
    qts.Qts = 0.4;
    QTest::newRow("older: Qts to the file's decimal") << qts << false << "" << seven << true;
    BoxModel vas = m;
    vas.Vas_L = 56.8;
    QTest::newRow("older: Vas differs") << vas << false << "" << seven << false;
    BoxModel re = m;
    re.Re = 3.6;
    QTest::newRow("older: Re differs") << re << false << "" << seven << false;
    // 3.4 Ω in the file against 3.42 Ω in the database: equal to the file's one decimal.
    DriverRecord finer = seven;
    finer.Re = 3.42;
    QTest::newRow("older: Re to the file's decimal") << m << false << "" << finer << true;
    QTest::newRow("older: no such driver") << m << false << "" << missing << false;

    BoxModel unbound = m;
    unbound.driverId = -1;
    QTest::newRow("no driver id") << unbound << false << "" << seven << false;
}

void TestModelBinding::bindingHolds() {
    QFETCH(BoxModel, model);
    QFETCH(bool, withIdentity);
    QFETCH(QString, savedModel);
    QFETCH(DriverRecord, record);
    QFETCH(bool, holds);
    std::optional<DriverIdentity> saved;
    if (withIdentity) saved = DriverIdentity{QStringLiteral("Subco"), savedModel};
    QCOMPARE(modelbinding::bindingHolds(model, saved, record), holds);
}

QTEST_MAIN(TestModelBinding)
#include "tst_modelbinding.moc"
