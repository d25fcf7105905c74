/*
 * Checks the speed of sound computed from temperature, humidity and pressure, and how those three
 * values are kept in QSettings. The first tests feed literal conditions to speedOfSoundFromAir and
 * pass the result to isUsableSpeedOfSound, which must accept the whole range of the dialog and
 * refuse infinite or NaN results. The later ones write the store, call AirConditions::load and
 * compare the fields it returns. The store is shared by those tests, so they clear it before use
 * and again at the end.
 */
#include "airconditions.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <limits>

class TestAirConditions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void speedOfSound_data();
    void speedOfSound();
    void unusableValues_data();
    void unusableValues();
    void storedConditions();
    void storedValuesHeldToTheFields_data();
    void storedValuesHeldToTheFields();
};

void TestAirConditions::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // A default-constructed QSettings finds its store by these two names, so they must be set
    // before the clear below, or another store would be emptied.
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_airconditions"));
    QSettings().clear();
}

void TestAirConditions::speedOfSound_data() {
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("RH");
    QTest::addColumn<double>("P");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("shown");
    // c = 331.3·√((T+273.15)/273.15)·√(1 + 0.032·x), x = RH/100 · es/(100·P),
    // es = 611.657·exp(17.502·T/(240.97+T)).
    // 20 °C: es = 2338.1 Pa, x = 0.011538; c = 331.3·1.035972·1.000185 = 343.278.
    QTest::newRow("defaults") << 20.0 << 50.0 << 1013.25 << 343.278 << "343.28";
    // Dry air at 0 °C is the reference value itself.
    QTest::newRow("0 °C dry") << 0.0 << 0.0 << 1013.25 << 331.300 << "331.30";
    // With RH = 0, x is 0 whatever the pressure, so 800 hPa must give the same 331.300 as 1013.25
    // hPa.
    QTest::newRow("0 °C dry ignores pressure") << 0.0 << 0.0 << 800.0 << 331.300 << "331.30";
    // es = 3169 Pa, x = 0.01564; 331.3·1.044761·1.000250 = 346.216.
    QTest::newRow("25 °C, 50 %") << 25.0 << 50.0 << 1013.25 << 346.216 << "346.22";
    // Range corners of the dialog: -40..60 °C, 0..100 %, 800..1100 hPa.
    // -40 °C dry: 331.3·√(233.15/273.15) = 306.083.
    QTest::newRow("-40 °C, 0 %, 800 hPa") << -40.0 << 0.0 << 800.0 << 306.083 << "306.08";
    // 60 °C saturated at 800 hPa: es = 20038 Pa, x = 0.25048; 331.3·1.104379·1.003999.
    QTest::newRow("60 °C, 100 %, 800 hPa") << 60.0 << 100.0 << 800.0 << 367.345 << "367.34";
    // Saturated air this cold holds almost no vapour: es is about 19 Pa, x = 0.00017, which adds
    // less than 0.001 to the dry value.
    QTest::newRow("-40 °C, 100 %, 1100 hPa") << -40.0 << 100.0 << 1100.0 << 306.083 << "306.08";
    QTest::newRow("60 °C, 0 %, 1100 hPa") << 60.0 << 0.0 << 1100.0 << 365.882 << "365.88";
}

void TestAirConditions::speedOfSound() {
    QFETCH(double, T);
    QFETCH(double, RH);
    QFETCH(double, P);
    QFETCH(double, expected);
    QFETCH(QString, shown);
    const double c = speedOfSoundFromAir({T, RH, P});
    QVERIFY2(std::abs(c - expected) < 0.002, qPrintable(QString::number(c, 'f', 6)));
    // The text has its own column because a rounded expectation can sit on an edge: 367.345 could
    // turn into either 367.34 or 367.35.
    QCOMPARE(QString::number(c, 'f', 2), shown);
    QVERIFY(isUsableSpeedOfSound(c));
}

void TestAirConditions::unusableValues_data() {
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("RH");
    QTest::addColumn<double>("P");
    // A corrupt settings store reads a non-number as 0.
    QTest::newRow("pressure 0 with humidity: infinite") << 20.0 << 50.0 << 0.0;
    // T + 273.15 = -26.85 puts a negative number under the first root.
    QTest::newRow("below absolute zero: NaN") << -300.0 << 0.0 << 1013.25;
    // 240.97 + T = -0.03 makes the exponent about 140600, so es overflows. The humidity must not
    // be 0 here, or the overflow would be multiplied by 0.
    QTest::newRow("just below the exponent's pole: infinite") << -241.0 << 50.0 << 1013.25;
}

void TestAirConditions::unusableValues() {
    QFETCH(double, T);
    QFETCH(double, RH);
    QFETCH(double, P);
    QVERIFY(!isUsableSpeedOfSound(speedOfSoundFromAir({T, RH, P})));
}

void TestAirConditions::storedConditions() {
    QSettings().clear();
    const AirConditions defaults = AirConditions::load();
    QCOMPARE(defaults.temperatureC, 20.0);
    QCOMPARE(defaults.humidityPct, 50.0);
    QCOMPARE(defaults.pressureHPa, 1013.25);

    AirConditions a{-12.5, 80, 950.5};
    a.save();
    // Reading the raw keys pins their names; a key renamed in both save and load would still pass
    // the round trip below.
    QCOMPARE(QSettings().value("env/temperatureC").toDouble(), -12.5);
    QCOMPARE(QSettings().value("env/humidityPct").toDouble(), 80.0);
    QCOMPARE(QSettings().value("env/pressureHPa").toDouble(), 950.5);
    const AirConditions b = AirConditions::load();
    QCOMPARE(b.temperatureC, -12.5);
    QCOMPARE(b.humidityPct, 80.0);
    QCOMPARE(b.pressureHPa, 950.5);
    QSettings().clear();
}

void TestAirConditions::storedValuesHeldToTheFields_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("T");
    QTest::addColumn<double>("RH");
    QTest::addColumn<double>("P");
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // The dialog's fields: -40 to 60 °C, 0 to 100 %, 800 to 1100 hPa; defaults 20, 50, 1013.25.
    QTest::newRow("T 1e308") << "env/temperatureC" << QVariant(1e308) << 60.0 << 50.0 << 1013.25;
    // Finite values out of range go to the nearest limit, while NaN, infinity and unreadable text
    // go to the default.
    QTest::newRow("T -1e308") << "env/temperatureC" << QVariant(-1e308) << -40.0 << 50.0 << 1013.25;
    QTest::newRow("T NaN") << "env/temperatureC" << QVariant(nan) << 20.0 << 50.0 << 1013.25;
    // Text converts to 0, which lies within -40 to 60 and would pass a range check unnoticed; the
    // default is expected instead.
    QTest::newRow("T text") << "env/temperatureC" << QVariant("warm") << 20.0 << 50.0 << 1013.25;
    QTest::newRow("RH 250") << "env/humidityPct" << QVariant(250.0) << 20.0 << 100.0 << 1013.25;
    QTest::newRow("RH -1") << "env/humidityPct" << QVariant(-1.0) << 20.0 << 0.0 << 1013.25;
    // Zero is a finite number, so it is raised to 800 and does not become the default.
    QTest::newRow("P 0") << "env/pressureHPa" << QVariant(0.0) << 20.0 << 50.0 << 800.0;
    QTest::newRow("P infinite") << "env/pressureHPa" << QVariant(inf) << 20.0 << 50.0 << 1013.25;
    // Text that holds a number counts as that number, since a text-based store can hand numbers
    // back as strings.
    QTest::newRow("P text number")
        << "env/pressureHPa" << QVariant("990.5") << 20.0 << 50.0 << 990.5;
}

void TestAirConditions::storedValuesHeldToTheFields() {
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(double, T);
    QFETCH(double, RH);
    QFETCH(double, P);
    QSettings().clear();
    // Only one key is written, so the other two fields must come back as their defaults.
    QSettings().setValue(key, stored);
    const AirConditions a = AirConditions::load();
    QCOMPARE(a.temperatureC, T);
    QCOMPARE(a.humidityPct, RH);
    QCOMPARE(a.pressureHPa, P);
    QVERIFY(isUsableSpeedOfSound(speedOfSoundFromAir(a)));
    QSettings().clear();
}

QTEST_GUILESS_MAIN(TestAirConditions)
#include "tst_airconditions.moc"
