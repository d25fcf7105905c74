#include "encgeo.h"
#include "portgeo.h"
#include "portreadouts.h"
#include "ppcore.h"

#include <QtTest>

#include <cmath>
#include <tuple>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Effective acoustic length of count ports of area s tuning v (m³) to fb (Hz):
// Mab = ρc²/(V·ω²), Leff = count·Mab·S/ρ = count·c²·S/(V·ω²).
double effectiveLength(double v, double fb, double s, int count, double c) {
    const double w = 2 * kPi * fb;
    return count * c * c * s / (v * w * w);
}

portgeo::PortSpec tube(double d, double v, double fb) {
    portgeo::PortSpec p;
    p.present = true;
    p.width = d;
    p.height = 0.05;
    p.volume = v;
    p.tuning = fb;
    return p;
}

} // namespace

Q_DECLARE_METATYPE(BoxModel)

class TestPortGeo : public QObject {
    Q_OBJECT
private slots:
    void init() { pp::g_C = 344.0; }
    void cleanup() { pp::g_C = 344.0; }

    void defaultVentedPort();
    void specFromModel();
    void tubeEndCorrection_data();
    void tubeEndCorrection();
    void slotEndCorrection_data();
    void slotEndCorrection();
    void lengthFollowsSpeedOfSound();
    void viewInsideOutside_data();
    void viewInsideOutside();
    void viewFit_data();
    void viewFit();
    void viewWithoutLength();
    void sizeText_data();
    void sizeText();
    void readouts_data();
    void readouts();
};

void TestPortGeo::defaultVentedPort() {
    // A new model made vented: one 75 mm tube, 40 L, 35 Hz, c = 344 m/s.
    BoxModel m;
    m.encType = 1;
    const portgeo::PortSpec p = portgeo::mainPort(m);
    QVERIFY(p.present);
    const double leff = effectiveLength(0.04, 35, kPi * 0.0375 * 0.0375, 1, 344);
    const double expected = leff - 0.732 * 0.075; // wholly outside the box
    QVERIFY(std::abs(portgeo::portLength(p) - expected) < 1e-12);
    QVERIFY(std::abs(portgeo::portLength(p) - 0.21535) < 1e-5);

    const encgeo::PortView v = encgeo::portView("Port", p, 0);
    QCOMPARE(v.sizeText(), QString("Ø 75 × 215 mm"));
}

void TestPortGeo::specFromModel() {
    BoxModel m;
    m.portShape = 1;
    m.portWidth_mm = 120;
    m.portHeight_mm = 40;
    m.numPorts = 0;
    m.portWalls = 2;
    m.portInsertDepth_mm = 30;
    m.portWallThick_mm = 4;
    m.portFlare = 2;
    m.volumeL = 50;
    m.fb = 30;
    m.volumeFront_L = 20;
    m.fbFront = 70;

    for (int type : {0, 2, 5}) {
        m.encType = type;
        QVERIFY(!portgeo::mainPort(m).present);
        QVERIFY(!portgeo::frontPort(m).present);
    }

    m.encType = 1;
    portgeo::PortSpec p = portgeo::mainPort(m);
    QVERIFY(p.present);
    QCOMPARE(p.rectangular, 1);
    QCOMPARE(p.width, 0.12);
    QCOMPARE(p.height, 0.04);
    QCOMPARE(p.count, 1); // 0 ports count as one
    QCOMPARE(p.walls, 2);
    QCOMPARE(p.insertDepth, 0.03);
    QCOMPARE(p.wallThickness, 0.004);
    QCOMPARE(p.flare, 2);
    QCOMPARE(p.volume, 0.05);
    QCOMPARE(p.tuning, 30.0);
    QVERIFY(!portgeo::frontPort(m).present);

    // The 4th-order bandpass port tunes the front chamber.
    m.encType = 3;
    p = portgeo::mainPort(m);
    QCOMPARE(p.volume, 0.02);
    QCOMPARE(p.tuning, 70.0);
    QVERIFY(!portgeo::frontPort(m).present);

    m.encType = 4;
    m.portFrontShape = 0;
    m.portFrontWidth_mm = 60;
    m.numPortsFront = 3;
    m.portFrontFlare = 1;
    QCOMPARE(portgeo::mainPort(m).volume, 0.05);
    QCOMPARE(portgeo::mainPort(m).tuning, 30.0);
    const portgeo::PortSpec f = portgeo::frontPort(m);
    QVERIFY(f.present);
    QCOMPARE(f.rectangular, 0);
    QCOMPARE(f.width, 0.06);
    QCOMPARE(f.count, 3);
    QCOMPARE(f.flare, 1);
    QCOMPARE(f.volume, 0.02);
    QCOMPARE(f.tuning, 70.0);
}

void TestPortGeo::tubeEndCorrection_data() {
    QTest::addColumn<double>("insert"); // m; inf = more than the tube
    QTest::addColumn<double>("factor"); // end-correction factor expected, times d

    const double d = 0.075;
    const double leff = effectiveLength(0.04, 35, kPi * d * d / 4, 1, 344);
    const double room = leff - 0.732 * d;
    QTest::newRow("wholly outside") << 0.0 << 0.732;
    QTest::newRow("negative insert") << -0.1 << 0.732;
    QTest::newRow("half inside") << room / 2 << (0.732 + 0.8216) / 2;
    QTest::newRow("wholly inside") << room << 0.8216;
    QTest::newRow("insert longer than the tube") << 5.0 << 0.8216;
}

void TestPortGeo::tubeEndCorrection() {
    QFETCH(double, insert);
    QFETCH(double, factor);
    portgeo::PortSpec p = tube(0.075, 0.04, 35);
    p.insertDepth = insert;
    const double leff = effectiveLength(0.04, 35, kPi * 0.075 * 0.075 / 4, 1, 344);
    QVERIFY(std::abs(portgeo::portLength(p) - (leff - 0.075 * factor)) < 1e-12);
}

void TestPortGeo::slotEndCorrection_data() {
    QTest::addColumn<int>("walls");
    QTest::addColumn<double>("factor");
    QTest::newRow("free") << 0 << 0.732;
    QTest::newRow("one wall") << 1 << 0.8216;
    QTest::newRow("two walls") << 2 << 0.873;
    QTest::newRow("three walls") << 3 << 0.886;
    QTest::newRow("7 counts as 3") << 7 << 0.886;
    QTest::newRow("-2 counts as 0") << -2 << 0.732;
}

void TestPortGeo::slotEndCorrection() {
    QFETCH(int, walls);
    QFETCH(double, factor);
    portgeo::PortSpec p;
    p.present = true;
    p.rectangular = 1;
    p.width = 0.2;
    p.height = 0.04;
    p.count = 2;
    p.walls = walls;
    p.volume = 0.08;
    p.tuning = 28;
    const double leff = effectiveLength(0.08, 28, 0.2 * 0.04, 2, 344);
    const double r = std::sqrt(0.2 * 0.04 / kPi); // radius of the circle of equal area
    QVERIFY(std::abs(portgeo::portLength(p) - (leff - 2 * r * factor)) < 1e-12);
}

void TestPortGeo::lengthFollowsSpeedOfSound() {
    const portgeo::PortSpec p = tube(0.075, 0.04, 35);
    pp::g_C = 330;
    const double leff = effectiveLength(0.04, 35, kPi * 0.075 * 0.075 / 4, 1, 330);
    QVERIFY(std::abs(portgeo::portLength(p) - (leff - 0.732 * 0.075)) < 1e-12);
}

void TestPortGeo::viewInsideOutside_data() {
    QTest::addColumn<double>("insert");
    QTest::addColumn<double>("insideShare"); // of the length
    QTest::newRow("outside") << 0.0 << 0.0;
    QTest::newRow("negative insert is outside") << -0.05 << 0.0;
    QTest::newRow("insert longer than the tube") << 2.0 << 1.0;
}

void TestPortGeo::viewInsideOutside() {
    QFETCH(double, insert);
    QFETCH(double, insideShare);
    portgeo::PortSpec p = tube(0.075, 0.04, 35);
    p.insertDepth = insert;
    const encgeo::PortView v = encgeo::portView("Port", p, 0);
    QVERIFY(v.valid);
    QCOMPARE(v.length, portgeo::portLength(p));
    QCOMPARE(v.insideLength, v.length * insideShare);
    QCOMPARE(v.outsideLength, v.length * (1 - insideShare));
    QCOMPARE(v.across, 0.075);
    QCOMPARE(v.fit, 0); // no depth given
    QCOMPARE(v.clearance, 0.0);
    QCOMPARE(v.clearanceNeeded, 0.0);
}

void TestPortGeo::viewFit_data() {
    QTest::addColumn<bool>("slot");
    QTest::addColumn<double>("insert");
    QTest::addColumn<double>("depthBeyondEnd"); // depth − inside length, m
    QTest::addColumn<int>("fit");

    // Tube 75 mm: needs one diameter behind its inner end.
    QTest::newRow("tube clear") << false << 0.1 << 0.076 << 1;
    QTest::newRow("tube close") << false << 0.1 << 0.05 << 2;
    QTest::newRow("tube touches the wall") << false << 0.1 << 0.0 << 3;
    QTest::newRow("tube passes the wall") << false << 0.1 << -0.02 << 3;
    QTest::newRow("tube wholly outside fits") << false << 0.0 << 0.01 << 1;
    // Slot 100 × 40 mm lies wholly inside; needs 2·√(w·h/π) = 71.4 mm.
    QTest::newRow("slot clear") << true << 0.0 << 0.072 << 1;
    QTest::newRow("slot close") << true << 0.0 << 0.071 << 2;
    QTest::newRow("slot too long") << true << 0.0 << -0.01 << 3;
}

void TestPortGeo::viewFit() {
    QFETCH(bool, slot);
    QFETCH(double, insert);
    QFETCH(double, depthBeyondEnd);
    QFETCH(int, fit);
    portgeo::PortSpec p = tube(0.075, 0.04, 35);
    if (slot) {
        p.rectangular = 1;
        p.width = 0.1;
        p.height = 0.04;
    }
    p.insertDepth = insert;
    const encgeo::PortView probe = encgeo::portView("Port", p, 0);
    const double depth = probe.insideLength + depthBeyondEnd;
    const encgeo::PortView v = encgeo::portView("Port", p, std::max(depth, 0.001));
    QCOMPARE(v.fit, fit);
    const double needed = slot ? 2 * std::sqrt(0.1 * 0.04 / kPi) : 0.075;
    QVERIFY(std::abs(v.clearanceNeeded - needed) < 1e-12);
    QVERIFY(std::abs(v.clearance - (std::max(depth, 0.001) - v.insideLength)) < 1e-12);
    QCOMPARE(v.across, slot ? 0.04 : 0.075);
}

void TestPortGeo::viewWithoutLength() {
    portgeo::PortSpec p = tube(0.075, 0.04, 35);
    QVERIFY(!encgeo::portView("Port", portgeo::PortSpec(), 0.3).valid);

    p.tuning = 400; // far too high for a 75 mm tube in 40 L
    QVERIFY(portgeo::portLength(p) <= 0);
    encgeo::PortView v = encgeo::portView("Rear port", p, 0.3);
    QVERIFY(v.valid);
    QCOMPARE(v.name, QString("Rear port"));
    QCOMPARE(v.length, 0.0);
    QCOMPARE(v.fit, 0);
    QCOMPARE(v.sizeText(), QString("Ø 75 mm"));

    p.tuning = 35;
    p.volume = 0;
    v = encgeo::portView("Port", p, 0.3);
    QVERIFY(v.valid);
    QCOMPARE(v.length, 0.0);
    p.volume = 0.04;
    p.width = 0;
    QCOMPARE(encgeo::portView("Port", p, 0.3).length, 0.0);
}

void TestPortGeo::sizeText_data() {
    QTest::addColumn<bool>("slot");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("tuning");
    QTest::addColumn<QString>("text");
    // Slot 100 × 40 mm, two of them, 40 L at 35 Hz: Leff = 2·c²·S/(V·ω²) = 0.4894 m,
    // minus 2·√(S/π)·0.732 = 0.0523 m: 437 mm.
    QTest::newRow("slot pair") << true << 2 << 35.0 << QString("2 × 100 × 40 × 437 mm");
    QTest::newRow("slot no length") << true << 1 << 900.0 << QString("100 × 40 mm");
    QTest::newRow("three tubes") << false << 3 << 35.0 << QString("3 × Ø 75 × 756 mm");
}

void TestPortGeo::sizeText() {
    QFETCH(bool, slot);
    QFETCH(int, count);
    QFETCH(double, tuning);
    QFETCH(QString, text);
    portgeo::PortSpec p = tube(0.075, 0.04, tuning);
    if (slot) {
        p.rectangular = 1;
        p.width = 0.1;
        p.height = 0.04;
    }
    p.count = count;
    QCOMPARE(encgeo::portView("Port", p, 0).sizeText(), text);
}

QTEST_GUILESS_MAIN(TestPortGeo)
#include "tst_portgeo.moc"

void TestPortGeo::readouts_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("buildable");
    QTest::addColumn<bool>("capped");
    QTest::addColumn<double>("area_cm2");
    QTest::addColumn<double>("length_mm");
    QTest::addColumn<double>("depth_mm");
    QTest::addColumn<double>("air_L");
    QTest::addColumn<double>("taken_L");
    QTest::addColumn<double>("surface_cm2");
    QTest::addColumn<double>("pipe_Hz");
    // Worked by hand with c = 344 m/s: Leff = n·c²·S/(V·ω²); a 75 mm tube in 40 L at 35 Hz
    // has S = 44.1786 cm² and Leff = 270.26 mm per port. The pipe resonance is the first mode
    // of a tube open at both ends, c/(2·Leff).
    BoxModel vented;
    vented.encType = 1;
    // Wholly outside: length Leff − 0.732·d; air n·S·length; surface π·d·length.
    QTest::newRow("one tube, outside") << vented << false << true << false << 44.1786 << 215.355
                                       << 0.0 << 0.951409 << 0.0 << 507.418 << 636.435;
    // Two tubes share one length of 2·Leff; 100 mm of it inside, the end correction moves by
    // 0.0896·d·100/(2·Leff − 0.732·d). Taken from the box: n·π·(wall + d/2)²·depth.
    BoxModel two = vented;
    two.numPorts = 2;
    two.portInsertDepth_mm = 100;
    two.portWallThick_mm = 5;
    two.portExtraSurfArea_cm2 = 20;
    QTest::newRow("two tubes, 100 mm inside") << two << false << true << false << 44.1786 << 484.226
                                              << 100.0 << 4.27849 << 1.13490 << 1160.93 << 318.218;
    // A depth beyond the tube: wholly inside (0.8216·d), the depth held to the 208 mm it has.
    BoxModel deep = vented;
    deep.portInsertDepth_mm = 5000;
    QTest::newRow("insert beyond the tube") << deep << false << true << true << 44.1786 << 208.635
                                            << 208.0 << 0.921720 << 1.07182 << 491.584 << 636.435;
    // A 10 mm tube: Leff 4.80 mm is shorter than its end correction; only the area stands, and
    // no tube rings (c/(2·Leff) would be 35.8 kHz).
    BoxModel narrow = vented;
    narrow.portWidth_mm = 10;
    QTest::newRow("too narrow") << narrow << false << false << false << 0.785398 << 0.0 << 0.0
                                << 0.0 << 0.0 << 0.0 << 0.0;
    // The front slot of a 6th-order bandpass, 200 × 50 mm along one wall, 30 L at 60 Hz:
    // length Leff − 2·√(S/π)·0.8216, surface 2·(w + h)·length.
    BoxModel slot;
    slot.encType = 4;
    slot.portFrontShape = 1;
    slot.portFrontWidth_mm = 200;
    slot.portFrontHeight_mm = 50;
    slot.portFrontWalls = 1;
    slot.volumeFront_L = 30;
    slot.fbFront = 60;
    QTest::newRow("front slot") << slot << true << true << false << 100.0 << 184.837 << 0.0
                                << 1.84837 << 0.0 << 924.187 << 619.720;
    // A count no field allows: the figures are large but counted without overflow.
    BoxModel many = vented;
    many.numPorts = 2147483647;
    QTest::newRow("2147483647 tubes") << many << false << true << false << 44.1786 << 5.80368e11
                                      << 0.0 << 5.50612e18 << 0.0 << 1.36746e12 << 2.96364e-7;
    BoxModel sealed;
    QTest::newRow("sealed, no port")
        << sealed << false << false << false << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestPortGeo::readouts() {
    QFETCH(BoxModel, model);
    QFETCH(bool, front);
    QFETCH(bool, buildable);
    QFETCH(bool, capped);
    const portgeo::PortReadouts r = portgeo::portReadouts(model, front);
    QCOMPARE(r.computed, model.encType != 0);
    QCOMPARE(r.buildable, buildable);
    QCOMPARE(r.insertCapped, capped);
    QFETCH(double, area_cm2);
    QFETCH(double, length_mm);
    QFETCH(double, depth_mm);
    QFETCH(double, air_L);
    QFETCH(double, taken_L);
    QFETCH(double, surface_cm2);
    QFETCH(double, pipe_Hz);
    for (const auto& [name, actual, expected] :
         {std::tuple{"area", r.area_cm2, area_cm2}, std::tuple{"length", r.length_mm, length_mm},
          std::tuple{"depth", r.insertDepth_mm, depth_mm}, std::tuple{"air", r.airInside_L, air_L},
          std::tuple{"taken", r.takenFromBox_L, taken_L},
          std::tuple{"surface", r.innerSurface_cm2, surface_cm2},
          std::tuple{"pipe", r.pipeResonance_Hz, pipe_Hz}}) {
        // The hand figures carry six significant digits.
        QVERIFY2(std::abs(actual - expected) <= 1e-5 * std::abs(expected) + 1e-9,
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(name).arg(actual).arg(expected)));
    }
    // The insert field's limit is the length to whole millimetres.
    QCOMPARE(r.insertLimit_mm, std::floor(r.length_mm));
}
