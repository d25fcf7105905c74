/*
 * Checks the shared model helpers: the predicates that tell whether a BoxModel holds enough data,
 * the scaling of one driver to several, the choice of the front chamber's port and the acoustic
 * impedance of a port. The tests start from completeModel() and spoil or change single fields,
 * many of them by name through field(), so that a result can be traced to one input. The last test
 * changes the global speed of sound pp::g_C and puts it back.
 */
#include "ppcore.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Passes all four predicates checked below, although the front chamber values and the line
// diameter are not set: those come from the BoxModel defaults. If a default became zero, the
// baseline test would fail.
BoxModel completeModel() {
    BoxModel m;
    m.fs = 30;
    m.Qms = 5;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.volumeL = 50;
    m.fb = 30;
    m.QL = 7;
    m.lineLength_cm = 150;
    m.fc = 40;
    m.alpha = 1.5;
    return m;
}

// Maps a field name from a data row to the member inside m, so the pointer is valid only while m
// lives. The name must be in the table: QHash::value() returns a null member pointer for an
// unknown one, which must not be applied. A new name in a data table therefore needs an entry
// here.
double* field(BoxModel& m, const QString& name) {
    static const QHash<QString, double BoxModel::*> fields = {
        {"fs", &BoxModel::fs},
        {"Qms", &BoxModel::Qms},
        {"Re", &BoxModel::Re},
        {"mms_g", &BoxModel::mms_g},
        {"BL", &BoxModel::BL},
        {"Sd_cm2", &BoxModel::Sd_cm2},
        {"volumeL", &BoxModel::volumeL},
        {"fb", &BoxModel::fb},
        {"QL", &BoxModel::QL},
        {"volumeFront_L", &BoxModel::volumeFront_L},
        {"fbFront", &BoxModel::fbFront},
        {"QLFront", &BoxModel::QLFront},
        {"lineLength_cm", &BoxModel::lineLength_cm},
        {"lineDiameter_mm", &BoxModel::lineDiameter_mm},
        {"fc", &BoxModel::fc},
        {"alpha", &BoxModel::alpha},
    };
    return &(m.*fields.value(name));
}

} // namespace

class TestPpCore : public QObject {
    Q_OBJECT
private slots:
    void completeModelPassesEveryPredicate();
    void missingValueFails_data();
    void missingValueFails();
    void lineBoreByShape();
    void systemZDataByType_data();
    void systemZDataByType();
    void bandpassPortVelocityData();
    void driverScaling_data();
    void driverScaling();
    void frontChamberPort();
    void portImpedance();
};

// The baseline for missingValueFails(): a predicate turning false there means something only
// because the untouched model passes here.
void TestPpCore::completeModelPassesEveryPredicate() {
    const BoxModel m = completeModel();
    QVERIFY(pp::hasPortedData(m));
    QVERIFY(pp::hasBP4Data(m));
    QVERIFY(pp::hasBP6Data(m));
    QVERIFY(pp::hasLineData(m));
}

// One row per (predicate, required value): zero, negative and NaN each fail.
void TestPpCore::missingValueFails_data() {
    QTest::addColumn<QString>("predicate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("value");
    const QStringList driver = {"fs", "Qms", "Re", "mms_g", "BL", "Sd_cm2"};
    // The bp4 list leaves out fb and QL because its rear chamber is sealed, while bp6 needs them
    // for its second port. The lists hold 9, 10, 12 and 8 names, which with three bad values each
    // makes 117 rows.
    const QHash<QString, QStringList> needs = {
        {"ported", driver + QStringList{"volumeL", "fb", "QL"}},
        {"bp4", driver + QStringList{"volumeL", "volumeFront_L", "fbFront", "QLFront"}},
        {"bp6", driver + QStringList{"volumeL", "volumeFront_L", "fbFront", "QLFront", "fb", "QL"}},
        {"line", driver + QStringList{"lineLength_cm", "lineDiameter_mm"}},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // QHash has no fixed iteration order, so rows may come in a different order from run to run.
    // The tag, such as "bp4 fbFront -1", identifies a row, not its position.
    for (auto it = needs.cbegin(); it != needs.cend(); ++it) {
        for (const QString& name : it.value()) {
            for (double v : {0.0, -1.0, nan}) {
                const QByteArray tag = (it.key() + " " + name + " " + QString::number(v)).toUtf8();
                QTest::newRow(tag.constData()) << it.key() << name << v;
            }
        }
    }
}

void TestPpCore::missingValueFails() {
    QFETCH(QString, predicate);
    QFETCH(QString, name);
    QFETCH(double, value);
    BoxModel m = completeModel();
    *field(m, name) = value;
    bool result = true;
    // The final branch takes any other name as "line", so a new key in the table needs its own
    // branch here.
    if (predicate == "ported")
        result = pp::hasPortedData(m);
    else if (predicate == "bp4")
        result = pp::hasBP4Data(m);
    else if (predicate == "bp6")
        result = pp::hasBP6Data(m);
    else
        result = pp::hasLineData(m);
    QVERIFY(!result);
}

void TestPpCore::lineBoreByShape() {
    BoxModel m = completeModel();
    m.lineShape = 1;
    m.lineDiameter_mm = 0; // not used by a rectangular bore
    QVERIFY(pp::hasLineData(m));
    m.lineHeight_mm = 0;
    QVERIFY(!pp::hasLineData(m));
    // The height is still 0 from the rectangular case, so the check below passes only if a round
    // bore does not read it.
    m.lineShape = 0;
    m.lineDiameter_mm = 80;
    QVERIFY(pp::hasLineData(m)); // a round bore ignores width and height
}

// Rows expecting false show that a type requires a value, and rows expecting true with a cleared
// field show that it does not ask for values belonging to another type. An empty name leaves the
// model complete.
void TestPpCore::systemZDataByType_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<bool>("expected");
    QTest::newRow("sealed complete") << 0 << QString() << true;
    QTest::newRow("sealed without fc") << 0 << "fc" << false;
    QTest::newRow("sealed without alpha") << 0 << "alpha" << false;
    QTest::newRow("unknown type behaves as sealed") << 9 << "alpha" << false;
    QTest::newRow("baffle without alpha") << 2 << "alpha" << true;
    QTest::newRow("baffle without fc") << 2 << "fc" << false;
    QTest::newRow("baffle without BL") << 2 << "BL" << false;
    QTest::newRow("vented without fb") << 1 << "fb" << false;
    QTest::newRow("vented without fc") << 1 << "fc" << true;
    QTest::newRow("bp4 without front volume") << 3 << "volumeFront_L" << false;
    QTest::newRow("bp4 without fb") << 3 << "fb" << true;
    QTest::newRow("bp6 without fb") << 4 << "fb" << false;
    QTest::newRow("line without length") << 5 << "lineLength_cm" << false;
    QTest::newRow("line complete") << 5 << QString() << true;
}

void TestPpCore::systemZDataByType() {
    QFETCH(int, encType);
    QFETCH(QString, cleared);
    QFETCH(bool, expected);
    BoxModel m = completeModel();
    m.encType = encType;
    if (!cleared.isEmpty()) *field(m, cleared) = 0;
    QCOMPARE(hasSystemZData(m), expected);
}

// The flag selects the front port when true and the rear one when false. The steps build on one
// model, so each change stays in force until it is overwritten.
void TestPpCore::bandpassPortVelocityData() {
    BoxModel m = completeModel();
    m.encType = 3;
    QVERIFY(pp::hasBandpassPortVelocityData(m, true));
    QVERIFY(!pp::hasBandpassPortVelocityData(m, false)); // sealed rear chamber has no port
    m.portWidth_mm = 0;
    QVERIFY(!pp::hasBandpassPortVelocityData(m, true)); // 4th order: the main port is in front
    m.encType = 4;
    // Restores the width cleared above, because in the 6th-order box the main port fields describe
    // the rear port.
    m.portWidth_mm = 75;
    QVERIFY(pp::hasBandpassPortVelocityData(m, true));
    QVERIFY(pp::hasBandpassPortVelocityData(m, false));
    // In this type the front port has its own fields, so clearing its width fails the front check
    // even though the main port is 75 mm wide.
    m.portFrontWidth_mm = 0;
    QVERIFY(!pp::hasBandpassPortVelocityData(m, true));
    m.fb = 0;
    QVERIFY(!pp::hasBandpassPortVelocityData(m, false));
}

void TestPpCore::driverScaling_data() {
    QTest::addColumn<int>("wiring");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("bl");
    QTest::addColumn<double>("zScale");
    // One driver: Re 6 ohm, BL 10 T·m.
    QTest::newRow("series 2") << 0 << 2 << 12.0 << 20.0 << 1.0;
    QTest::newRow("parallel 2") << 1 << 2 << 3.0 << 10.0 << 1.0;
    // Separate amplifiers use the parallel circuit, 6/4 = 1.5 ohms, and zScale 4 brings the
    // impedance back to the 6 ohms each amplifier sees. In series both Re and BL grow with the
    // count instead.
    QTest::newRow("separate amps 4") << 2 << 4 << 1.5 << 10.0 << 4.0;
    QTest::newRow("unknown code 7 is series") << 7 << 3 << 18.0 << 30.0 << 1.0;
    QTest::newRow("single driver") << 1 << 1 << 6.0 << 10.0 << 1.0;
}

void TestPpCore::driverScaling() {
    QFETCH(int, wiring);
    QFETCH(int, n);
    QFETCH(double, re);
    QFETCH(double, bl);
    QFETCH(double, zScale);
    BoxModel m = completeModel();
    m.wiringMode = wiring;
    m.numDrivers = n;
    const pp::DriverScale s = pp::driverScaling(m);
    QCOMPARE(s.re, re);
    QCOMPARE(s.bl, bl);
    QCOMPARE(s.zScale, zScale);
    // Moving mass and cone area add up whatever the wiring: two drivers give 0.1 kg and 0.1 m².
    // The fuzzy comparison absorbs rounding from the unit conversion.
    QVERIFY(qFuzzyCompare(s.mms_kg, 0.050 * n));
    QVERIFY(qFuzzyCompare(s.sd_m2, 0.0500 * n));
}

void TestPpCore::frontChamberPort() {
    BoxModel m = completeModel();
    m.encType = 3;
    m.numPorts = 0;
    m.portFlare = 2;
    m.portShape = 1; // 100 x 40 mm slot
    m.portWidth_mm = 100;
    m.portHeight_mm = 40;
    // The front fields deliberately hold different values, so reading them for a 4th-order box
    // would show up as flare 1 and count 3.
    m.portFrontFlare = 1;
    m.numPortsFront = 3;
    pp::ChamberPort p = pp::frontChamberPort(m);
    QCOMPARE(p.flare, 2);
    QCOMPARE(p.count, 1);
    QVERIFY(qFuzzyCompare(p.area_m2, 0.1 * 0.04));

    m.encType = 4; // the front port fields: round, 75 mm
    p = pp::frontChamberPort(m);
    QCOMPARE(p.flare, 1);
    QCOMPARE(p.count, 3);
    // The area is that of a single port, about 44.2 cm², even with a count of 3. Callers needing
    // the total must multiply.
    QVERIFY(qFuzzyCompare(p.area_m2, M_PI * 0.0375 * 0.0375));
}

void TestPpCore::portImpedance() {
    BoxModel m = completeModel();
    // Map = ρc²/(Vb·ωb²), Rap = ωb·Map/QL for 50 L tuned to 30 Hz at 344 m/s.
    const double wb = 2 * M_PI * 30;
    // About 79.9 kg/m⁴, which gives a loss resistance near 2152 and a reactance near 25100 at 50
    // Hz. The resistance uses the tuning frequency, so it does not change with the frequency
    // passed in.
    const double map = 1.2 * 344.0 * 344.0 / (0.050 * wb * wb);
    std::complex<double> z = pp::portZ(m, 50, 0);
    QVERIFY(std::abs(z.real() - wb * map / 7) < 1e-9 * z.real());
    QVERIFY(std::abs(z.imag() - map * 2 * M_PI * 50) < 1e-9 * z.imag());

    // The air-speed loss k·|u|/(S·N): flare 1 (k 0.36), two round ports of 75 mm.
    m.portFlare = 1;
    m.numPorts = 2;
    const double s = M_PI * 0.0375 * 0.0375;
    // The negative speed checks that only its magnitude counts. The added loss is
    // 0.36·5/(2·0.004418), about 204 on top of the box loss.
    z = pp::portZ(m, 50, -5.0);
    const double expected = wb * map / 7 + 0.36 * 5.0 / (s * 2);
    QVERIFY(std::abs(z.real() - expected) < 1e-9 * expected);

    // The mass reactance shrinks by (1 − k·|u|): k 0.01 s/m at 10 m/s leaves 0.9 of it.
    m.portMassVelocityCoeff = 0.01;
    z = pp::portZ(m, 50, -10.0);
    QVERIFY(std::abs(z.imag() - 0.9 * map * 2 * M_PI * 50) < 1e-9 * z.imag());
    m.portMassVelocityCoeff = 0;

    // A zero-size port is taken as 1e-9 m².
    m.portWidth_mm = 0;
    // Back to one port, so that the loss is divided by a single minimum area. With k still 0.36
    // from flare 1, it comes to 3.6e8 at 1 m/s.
    m.numPorts = 1;
    z = pp::portZ(m, 50, 1.0);
    QVERIFY(std::isfinite(z.real()));
    QVERIFY(z.real() > 0.36 / 1e-9 * 0.999);

    // Every call reads the current speed of sound.
    m.portWidth_mm = 75;
    const double before = pp::portZ(m, 50, 0).imag();
    pp::g_C = 300;
    const double after = pp::portZ(m, 50, 0).imag();
    // Restored before the check, because a failing QVERIFY returns at once and would leave 300 m/s
    // in the global for later code. The mass follows c², so the expected ratio is about 0.76.
    pp::g_C = 344;
    QVERIFY(std::abs(after / before - (300.0 * 300.0) / (344.0 * 344.0)) < 1e-12);
}

// The moc output is included after the class because Q_OBJECT is used in a .cpp file, and its code
// needs the full class definition.
QTEST_GUILESS_MAIN(TestPpCore)
#include "tst_ppcore.moc"
