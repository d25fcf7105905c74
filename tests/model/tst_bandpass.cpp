#include "bandpass.h"

#include "testwoofer.h"

#include <QtTest>

#include <cmath>

using pp::kPi;

namespace {

// A 12-inch-class woofer.
BoxModel woofer() {
    return testWoofer();
}

BoxModel bp4() {
    BoxModel m = woofer();
    m.encType = 3;
    m.volumeL = 40;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    m.QLFront = 7;
    return m;
}

BoxModel bp6() {
    BoxModel m = bp4();
    m.encType = 4;
    m.fb = 30;
    m.QL = 7;
    return m;
}

double db(double v) {
    return 20 * std::log10(v);
}

bool finite(const pp::BandpassResult& r) {
    return std::isfinite(r.cone.real()) && std::isfinite(r.cone.imag()) &&
           std::isfinite(r.rear.real()) && std::isfinite(r.rear.imag()) &&
           std::isfinite(r.front.real()) && std::isfinite(r.front.imag()) &&
           std::isfinite(r.zMag) && std::isfinite(r.rearSpeed) && std::isfinite(r.frontSpeed);
}

} // namespace

Q_DECLARE_METATYPE(BoxModel)

class TestBandpass : public QObject {
    Q_OBJECT
private slots:
    void fourthOrderHasNoRearFlow();
    void stiffnessAsymptoteBelowPassband();
    void massAsymptoteAbovePassband();
    void slopesApproachTwelveDbPerOctave_data();
    void slopesApproachTwelveDbPerOctave();
    void sixthOrderRadiatesPortDifference();
    void portSpeedsAreTheFixedPoint_data();
    void portSpeedsAreTheFixedPoint();
    void powerRaisesPortLoss();
    void missingDataGivesZeros();
    void responseEdgesBracketThePeak_data();
    void responseEdgesBracketThePeak();
    void responseEdgeAtScanLimits();
    void rippleTrimLeavesOutEdges();
    void robustOnBadModels_data();
    void robustOnBadModels();
};

void TestBandpass::fourthOrderHasNoRearFlow() {
    BoxModel m = bp4();
    m.fb = 40; // a rear tuning left over from a 6th-order model must not vent the rear chamber
    m.QL = 3;
    for (double f : {5.0, 30.0, 60.0, 200.0}) {
        const pp::BandpassResult r = pp::bandpassSolve(m, f, 100);
        QCOMPARE(r.rear, std::complex<double>(0));
        QCOMPARE(r.rearSpeed, 0.0);
        QVERIFY(std::abs(r.front) > 0);
        QVERIFY(r.frontSpeed > 0);
    }
    // Asked for directly, the core keeps the rear sealed unless sixthOrder is set.
    QCOMPARE(pp::bandpassCore(m, 40, false, 0, 0).rear, std::complex<double>(0));
    QVERIFY(std::abs(pp::bandpassCore(m, 40, true, 0, 0).rear) > 0);
}

// Far below the passband the port is a short circuit next to the chambers' stiffness, so the
// cone sees its suspension and the rear chamber in series and the front port moves with it:
// output = ω²·BL·Sd / (Re·(1/Cms + Sd²/Cr)), Cr = Vr/(ρc²).
void TestBandpass::stiffnessAsymptoteBelowPassband() {
    const BoxModel m = bp4();
    const double f = 1.0;
    const double w = 2 * kPi * f;
    const double mms = 0.05, sd = 0.05;
    const double cms = 1 / (4 * kPi * kPi * 30 * 30 * mms);
    const double cr = 0.040 / (1.2 * 344.0 * 344.0);
    const double expected = w * w * m.BL * sd / (m.Re * (1 / cms + sd * sd / cr));
    QVERIFY(std::abs(pp::bandpassSplRaw(m, f, 0) / expected - 1) < 5e-3);
}

// Far above it the cone is mass-controlled (BL·Sd/(Re·jωMms)) and the front chamber filters the
// port: front = −cone·ωf²/ω², so output = BL·Sd·ωf²/(Re·Mms·ω²).
void TestBandpass::massAsymptoteAbovePassband() {
    const BoxModel m = bp4();
    const double f = 5000;
    const double w = 2 * kPi * f;
    const double wf = 2 * kPi * 60;
    const double expected = m.BL * 0.05 * wf * wf / (m.Re * 0.05 * w * w);
    QVERIFY(std::abs(pp::bandpassSplRaw(m, f, 0) / expected - 1) < 5e-3);
}

void TestBandpass::slopesApproachTwelveDbPerOctave_data() {
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("dbPerOctave");
    QTest::newRow("below") << 1.5 << 12.0412; // 20·log10(4)
    QTest::newRow("above") << 4000.0 << -12.0412;
}

void TestBandpass::slopesApproachTwelveDbPerOctave() {
    QFETCH(double, f);
    QFETCH(double, dbPerOctave);
    const BoxModel m = bp4();
    const double slope = db(pp::bandpassSplRaw(m, 2 * f, 0)) - db(pp::bandpassSplRaw(m, f, 0));
    QVERIFY2(std::abs(slope - dbPerOctave) < 0.1, qPrintable(QString::number(slope)));
}

void TestBandpass::sixthOrderRadiatesPortDifference() {
    const BoxModel m = bp6();
    for (double f : {20.0, 40.0, 80.0}) {
        const pp::BandpassResult r = pp::bandpassSolve(m, f, 0);
        QVERIFY(std::abs(r.rear) > 0);
        QCOMPARE(pp::bandpassSplRaw(m, f, 0), std::abs(r.front - r.rear) * 2 * kPi * f);
    }
    // Far below both tunings the two ports carry the same flow and cancel (18 dB/oct and more).
    const double slope = db(pp::bandpassSplRaw(m, 2, 0)) - db(pp::bandpassSplRaw(m, 1, 0));
    QVERIFY2(slope > 17, qPrintable(QString::number(slope)));
}

void TestBandpass::portSpeedsAreTheFixedPoint_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("wiringMode");
    QTest::addColumn<int>("numDrivers");
    QTest::newRow("bp4") << 3 << 0 << 1;
    QTest::newRow("bp6") << 4 << 0 << 1;
    QTest::newRow("bp6 separate amps x2") << 4 << 2 << 2;
}

// Converged speeds are the peaks the drive implies: u = √2·V·|U|/A, where the amplifier holds
// V = √(P·R) at every frequency, P what one amplifier delivers and R the Re it sees as wired
// (one driver: 6 Ω; two on separate amplifiers: each 6 Ω at P/2); each port group's total area
// A = count·π·(d/2)².
void TestBandpass::portSpeedsAreTheFixedPoint() {
    QFETCH(int, encType);
    QFETCH(int, wiringMode);
    QFETCH(int, numDrivers);
    BoxModel m = encType == 4 ? bp6() : bp4();
    m.wiringMode = wiringMode;
    m.numDrivers = numDrivers;
    m.numPorts = 2;
    const double power = 50;
    const double ampPower = wiringMode == 2 ? power / numDrivers : power;
    const double v = std::sqrt(ampPower * 6); // 17.32 V, or 12.25 V per amplifier
    const double mainArea = 2 * kPi * 0.0375 * 0.0375;
    const double frontArea = encType == 3 ? mainArea : kPi * 0.0375 * 0.0375;
    for (double f : {30.0, 45.0, 70.0}) {
        const pp::BandpassResult r = pp::bandpassSolve(m, f, power);
        const double front = std::sqrt(2.0) * v * std::abs(r.front) / frontArea;
        QVERIFY(r.frontSpeed > 0.5);
        QVERIFY2(std::abs(r.frontSpeed / front - 1) < 2e-3,
                 qPrintable(QString("%1 vs %2").arg(r.frontSpeed).arg(front)));
        if (encType == 4) {
            const double rear = std::sqrt(2.0) * v * std::abs(r.rear) / mainArea;
            QVERIFY(std::abs(r.rearSpeed / rear - 1) < 2e-3);
        }
    }
}

void TestBandpass::powerRaisesPortLoss() {
    const BoxModel m = bp4();
    const pp::BandpassResult quiet = pp::bandpassSolve(m, 60, 0);
    const pp::BandpassResult loud = pp::bandpassSolve(m, 60, 500);
    QCOMPARE(quiet.frontSpeed, 0.0);
    QVERIFY(loud.frontSpeed > quiet.frontSpeed);
    QVERIFY(std::abs(loud.front) < std::abs(quiet.front));
    // At power 0 the result is the core at zero air speed.
    const pp::BandpassFlows core = pp::bandpassCore(m, 60, false, 0, 0);
    QCOMPARE(quiet.front, core.front);
    QCOMPARE(quiet.zMag, core.zMag);
    // The core ignores the sign of a speed.
    QCOMPARE(pp::bandpassCore(m, 60, false, 0, -7).front,
             pp::bandpassCore(m, 60, false, 0, 7).front);
}

void TestBandpass::missingDataGivesZeros() {
    BoxModel m = bp4();
    m.fbFront = 0; // a sealed front chamber radiates nothing: the data check refuses it
    pp::BandpassResult r = pp::bandpassSolve(m, 50, 10);
    QCOMPARE(r.cone, std::complex<double>(0));
    QCOMPARE(r.front, std::complex<double>(0));
    QCOMPARE(r.zMag, m.Re);
    QCOMPARE(r.frontSpeed, 0.0);
    QCOMPARE(pp::bandpassSplRaw(m, 50, 0), 0.0);
    const pp::BandpassResponse resp = pp::bandpassResponse(m, 0.12);
    QVERIFY(!resp.ok);
    QCOMPARE(resp.peakDb, 0.0);

    BoxModel six = bp6();
    six.QL = 0; // 6th order needs the rear tuning's loss Q too
    r = pp::bandpassSolve(six, 50, 10);
    QCOMPARE(r.front, std::complex<double>(0));
    QCOMPARE(r.zMag, six.Re);
}

void TestBandpass::responseEdgesBracketThePeak_data() {
    QTest::addColumn<int>("encType");
    QTest::newRow("bp4") << 3;
    QTest::newRow("bp6") << 4;
}

void TestBandpass::responseEdgesBracketThePeak() {
    QFETCH(int, encType);
    const BoxModel m = encType == 4 ? bp6() : bp4();
    const pp::BandpassResponse r = pp::bandpassResponse(m, 0.12);
    QVERIFY(r.ok);
    QVERIFY(r.lowHz > 1 && r.highHz < 600);
    // Both edges lie 3 dB (threshold 10^(−3/20) = 0.70795) under the peak, either side of it.
    QVERIFY(std::abs(db(pp::bandpassSplRaw(m, r.lowHz, 0)) - (r.peakDb - 3.0)) < 1e-3);
    QVERIFY(std::abs(db(pp::bandpassSplRaw(m, r.highHz, 0)) - (r.peakDb - 3.0)) < 1e-3);
    const double mid = std::sqrt(r.lowHz * r.highHz);
    QVERIFY(db(pp::bandpassSplRaw(m, mid, 0)) > r.peakDb - 3.0);
    QVERIFY(db(pp::bandpassSplRaw(m, r.lowHz * 0.9, 0)) < r.peakDb - 3.0);
    QVERIFY(db(pp::bandpassSplRaw(m, r.highHz * 1.1, 0)) < r.peakDb - 3.0);
    QVERIFY(r.rippleDb >= 0 && r.rippleDb < 3.0);
}

void TestBandpass::responseEdgeAtScanLimits() {
    // Tuned to 400 Hz in small chambers: still above −3 dB at 600 Hz, the top of the scan.
    BoxModel high = bp4();
    high.volumeL = 5;
    high.volumeFront_L = 1;
    high.fbFront = 400;
    pp::BandpassResponse r = pp::bandpassResponse(high, 0.12);
    QVERIFY(r.ok);
    QCOMPARE(r.highHz, 600.0);
    QVERIFY(r.lowHz > 1);

    // Tuned to 1 Hz in huge chambers with a 1 Hz driver: above −3 dB at the bottom of the scan.
    BoxModel low = bp4();
    low.fs = 1;
    low.volumeL = 1e5;
    low.volumeFront_L = 1e5;
    low.fbFront = 1;
    r = pp::bandpassResponse(low, 0.12);
    QVERIFY(r.ok);
    QCOMPARE(r.lowHz, 1.0);
    QVERIFY(r.highHz > 1 && r.highHz < 600);
}

void TestBandpass::rippleTrimLeavesOutEdges() {
    const BoxModel m = bp4();
    const pp::BandpassResponse full = pp::bandpassResponse(m, 0);
    const pp::BandpassResponse trimmed = pp::bandpassResponse(m, 0.12);
    QVERIFY(full.ok && trimmed.ok);
    // Untrimmed, the scan runs from edge to edge: ripple ≈ the 3 dB between peak and edge.
    QVERIFY2(std::abs(full.rippleDb - 3.0) < 0.05, qPrintable(QString::number(full.rippleDb)));
    QVERIFY(trimmed.rippleDb < full.rippleDb - 0.5);
    QCOMPARE(trimmed.lowHz, full.lowHz);
    QCOMPARE(trimmed.highHz, full.highHz);
}

void TestBandpass::robustOnBadModels_data() {
    QTest::addColumn<BoxModel>("model");
    BoxModel zero;
    zero.encType = 4;
    for (double* v : {&zero.volumeL, &zero.fb, &zero.QL, &zero.volumeFront_L, &zero.fbFront,
                      &zero.QLFront, &zero.portWidth_mm, &zero.portHeight_mm,
                      &zero.portFrontWidth_mm, &zero.portFrontHeight_mm, &zero.hpfFreq})
        *v = 0;
    zero.numPorts = zero.numPortsFront = zero.numDrivers = 0;
    QTest::newRow("all zero") << zero;
    BoxModel negative = bp6();
    negative.volumeL = -20;
    negative.volumeFront_L = -10;
    negative.portWidth_mm = -50;
    QTest::newRow("negative sizes") << negative;
    BoxModel noPorts = bp6();
    noPorts.numPorts = 0;
    noPorts.numPortsFront = -2;
    noPorts.portWidth_mm = 0;
    noPorts.portFrontWidth_mm = 0;
    QTest::newRow("no ports") << noPorts;
    BoxModel noDrivers = bp6();
    noDrivers.numDrivers = 0;
    QTest::newRow("no drivers") << noDrivers;
    BoxModel bp4NoPort = bp4();
    bp4NoPort.numPorts = 0;
    bp4NoPort.portShape = 1;
    bp4NoPort.portHeight_mm = -1;
    QTest::newRow("bp4 no port") << bp4NoPort;
}

void TestBandpass::robustOnBadModels() {
    QFETCH(BoxModel, model);
    for (double f : {0.0, -5.0, 1e-9, 20.0, 1e6, std::nan("")}) {
        for (double power : {0.0, 1.0, 1e5}) {
            const pp::BandpassResult r = pp::bandpassSolve(model, f, power);
            QVERIFY2(finite(r), qPrintable(QString("f %1 P %2").arg(f).arg(power)));
            QVERIFY(std::isfinite(pp::bandpassSplRaw(model, f, power)));
        }
        const pp::BandpassFlows c = pp::bandpassCore(model, f, true, 3, 3);
        QVERIFY(std::isfinite(std::abs(c.cone)) && std::isfinite(std::abs(c.front)) &&
                std::isfinite(std::abs(c.rear)) && std::isfinite(c.zMag));
    }
    const pp::BandpassResponse r = pp::bandpassResponse(model, 0.12);
    QVERIFY(std::isfinite(r.lowHz) && std::isfinite(r.highHz) && std::isfinite(r.peakDb) &&
            std::isfinite(r.rippleDb));
}

QTEST_GUILESS_MAIN(TestBandpass)
#include "tst_bandpass.moc"
