/*
 * Checks pp::portedSolve and pp::portedSplRaw against closed-form loudspeaker theory, limiting
 * cases and unusable input. The tests start from vented(), change a few fields and look at the
 * cone and port flows, the impedance magnitude and the port air speed that come back. Two helpers
 * sweep the solver over a logarithmic frequency grid, one to locate impedance peaks and one to
 * find the frequency of least cone flow. Comparisons with linear theory run at power 0, because
 * above it the port loss depends on the air speed, which in turn depends on the loss.
 */
#include "ported.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// A 12-inch woofer in 50 L tuned to 30 Hz.
BoxModel vented() {
    // Fields not set here keep their BoxModel defaults. The round 75 mm port is one of them, and
    // portSpeedIsSelfConsistent() relies on it for its radius of 0.0375 m.
    BoxModel m;
    m.encType = 1;
    m.fs = 30;
    m.Qms = 5;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.volumeL = 50;
    m.fb = 30;
    m.QL = 7;
    return m;
}

// Neighbouring points have a constant ratio, so resolution is the same relative to frequency
// everywhere. Needs lo and hi above 0 and at least two points, since points - 1 is a divisor. From
// 10 to 100 Hz with 20001 points, each step is about 0.0115 %.
std::vector<double> logGrid(double lo, double hi, int points) {
    std::vector<double> f(points);
    for (int i = 0; i < points; ++i)
        f[i] = lo * std::pow(hi / lo, double(i) / (points - 1));
    return f;
}

// Frequencies of the local maxima of |Z| on a fine grid, refined by a parabola in log f.
std::vector<double> impedancePeaks(const BoxModel& m, double lo, double hi) {
    const std::vector<double> f = logGrid(lo, hi, 20001);
    std::vector<double> z(f.size());
    for (size_t i = 0; i < f.size(); ++i)
        z[i] = pp::portedSolve(m, f[i], 0).zMag;
    std::vector<double> peaks;
    for (size_t i = 1; i + 1 < f.size(); ++i) {
        // The end points have only one neighbour and are never reported. Strict on the left but
        // not on the right, the test counts a top made of two equal samples once, at its first
        // sample.
        if (z[i] > z[i - 1] && z[i] >= z[i + 1]) {
            // The vertex of the parabola through three equally spaced samples, as a fraction of a
            // step. Samples 5, 6 and 5.5 give denom -1.5 and shift 0.167, towards the higher
            // neighbour. The shift stays within half a step.
            const double denom = z[i - 1] - 2 * z[i] + z[i + 1];
            const double shift = denom != 0 ? 0.5 * (z[i - 1] - z[i + 1]) / denom : 0;
            // The samples are evenly spaced in log f, not in f, so the shift is scaled by the log
            // step and applied as a factor.
            const double step = std::log(f[i + 1] / f[i]);
            peaks.push_back(f[i] * std::exp(shift * step));
        }
    }
    return peaks;
}

// Frequency of the smallest cone flow, to the nearest grid point without refinement. Of equal
// minima the lowest frequency wins, and lo comes back if no magnitude is below 1e300, as when all
// are NaN.
double argMinCone(const BoxModel& m, double lo, double hi) {
    double best = lo, bestMag = 1e300;
    for (double f : logGrid(lo, hi, 20001)) {
        const double mag = std::abs(pp::portedSolve(m, f, 0).cone);
        if (mag < bestMag) {
            bestMag = mag;
            best = f;
        }
    }
    return best;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// it is named after and is not a test itself.
class TestPorted : public QObject {
    Q_OBJECT
private slots:
    void withoutDataGivesZeroFlows();
    void coneFlowMinimumAtTuning_data();
    void coneFlowMinimumAtTuning();
    void massControlledAboveTuning();
    void impedancePeaksFollowTextbook();
    void impedanceHasTwoPeaksAndDipNearTuning();
    void powerZeroIsLinear();
    void powerRaisesPortSpeedAndLowersPortShare();
    void portSpeedIsSelfConsistent();
    void separateAmplifiers();
    void degenerateCircuit();
    void zeroAreaPort();
    void portCountAndFlareCodes();
};

void TestPorted::withoutDataGivesZeroFlows() {
    BoxModel m = vented();
    // One required value at zero is enough to drop the circuit: the flows are zero and the
    // impedance falls back to Re, here 6 ohms.
    m.QL = 0;
    pp::PortedResult r = pp::portedSolve(m, 40, 100);
    QCOMPARE(r.cone, std::complex<double>(0));
    QCOMPARE(r.port, std::complex<double>(0));
    QCOMPARE(r.zMag, 6.0);
    QCOMPARE(r.portSpeed, 0.0);
    QCOMPARE(pp::portedSplRaw(m, 40, 100), 0.0);

    // Frequencies with no circuit give the same answer, never NaN.
    for (double f : {0.0, -5.0, std::nan("")}) {
        r = pp::portedSolve(vented(), f, 100);
        QCOMPARE(r.cone, std::complex<double>(0));
        QCOMPARE(r.zMag, 6.0);
        QCOMPARE(pp::portedSplRaw(vented(), f, 100), 0.0);
    }
    // A frequency far above the audio band is still solved, so only finiteness is required, not a
    // fallback value.
    r = pp::portedSolve(vented(), 1e6, 100);
    QVERIFY(std::isfinite(std::abs(r.cone)) && std::isfinite(r.zMag) && std::isfinite(r.portSpeed));
}

void TestPorted::coneFlowMinimumAtTuning_data() {
    QTest::addColumn<double>("fb");
    QTest::addColumn<double>("QL");
    QTest::addColumn<double>("tolerance");
    // With little loss the box-port resonance blocks the cone exactly at fb.
    QTest::newRow("QL 1000, fb 30") << 30.0 << 1000.0 << 0.002;
    QTest::newRow("QL 1000, fb 45") << 45.0 << 1000.0 << 0.002;
    QTest::newRow("QL 7, fb 30") << 30.0 << 7.0 << 0.03;
    QTest::newRow("QL 7, fb 22") << 22.0 << 7.0 << 0.03;
}

void TestPorted::coneFlowMinimumAtTuning() {
    QFETCH(double, fb);
    QFETCH(double, QL);
    QFETCH(double, tolerance);
    BoxModel m = vented();
    m.fb = fb;
    m.QL = QL;
    // The grid step of about 0.0115 % is well below the tightest tolerance of 0.2 %, so the search
    // itself cannot decide the outcome. For the lossy rows 3 % allows 29.1 to 30.9 Hz around a 30
    // Hz tuning.
    const double fMin = argMinCone(m, 10, 100);
    QVERIFY2(std::abs(fMin / fb - 1) < tolerance, qPrintable(QString::number(fMin)));
}

void TestPorted::massControlledAboveTuning() {
    // Far above resonance the cone is mass controlled: ω|U| → BL·Sd/(Re·Mms).
    const BoxModel m = vented();
    // In SI units: BL 10, Sd 0.05 m², Re 6 ohms and Mms 0.05 kg give 1.667.
    const double expected = 10 * 0.05 / (6 * 0.05);
    const double f = 5000;
    const pp::PortedResult r = pp::portedSolve(m, f, 0);
    // The port must contribute next to nothing here, otherwise the raw level could not be compared
    // with a formula for the cone alone.
    QVERIFY(std::abs(r.port) < 1e-3 * std::abs(r.cone));
    const double raw = pp::portedSplRaw(m, f, 0);
    QVERIFY2(std::abs(raw / expected - 1) < 0.01, qPrintable(QString::number(raw)));
}

void TestPorted::impedancePeaksFollowTextbook() {
    // Nearly lossless box and driver: fL·fH = fs·fb, fL² + fH² = fs²(1 + α) + fb²
    // with α = Vas/Vb and Vas = ρc²·Sd²·Cms.
    BoxModel m = vented();
    m.Qms = 1000;
    m.QL = 1e6;
    // Tuning away from fs makes the product check meaningful: fs·fb is 840, while fs² would be 900
    // and fb² 784, both outside the 1 % limit.
    m.fb = 28;
    const double mms = 0.05, sd = 0.05;
    // Compliance follows from fs and the moving mass, about 5.63e-4 m/N. That makes Vas about
    // 0.200 m³ and alpha about 4.0, so the peaks are expected near 11.7 and 71.7 Hz, well inside
    // the 5 to 300 Hz sweep.
    const double cms = 1 / (4 * M_PI * M_PI * 30 * 30 * mms);
    const double vas = 1.2 * 344.0 * 344.0 * sd * sd * cms;
    const double alpha = vas / 0.050;
    const std::vector<double> peaks = impedancePeaks(m, 5, 300);
    // A failed QCOMPARE leaves the test function, which keeps the two index accesses below within
    // bounds.
    QCOMPARE(peaks.size(), size_t(2));
    const double fL = peaks[0], fH = peaks[1];
    QVERIFY2(std::abs(fL * fH / (30.0 * 28.0) - 1) < 0.01, qPrintable(QString::number(fL * fH)));
    const double sumSq = 30.0 * 30.0 * (1 + alpha) + 28.0 * 28.0;
    QVERIFY2(std::abs((fL * fL + fH * fH) / sumSq - 1) < 0.01,
             qPrintable(QString::number(fL * fL + fH * fH)));
}

void TestPorted::impedanceHasTwoPeaksAndDipNearTuning() {
    const BoxModel m = vented();
    const std::vector<double> peaks = impedancePeaks(m, 5, 500);
    QCOMPARE(peaks.size(), size_t(2));
    double dip = 0, dipZ = 1e300;
    // Searching only between the two peaks excludes the low impedance at the ends of the wider
    // sweep.
    for (double f : logGrid(peaks[0], peaks[1], 4001)) {
        const double z = pp::portedSolve(m, f, 0).zMag;
        if (z < dipZ) {
            dipZ = z;
            dip = f;
        }
    }
    QVERIFY2(std::abs(dip / 30.0 - 1) < 0.1, qPrintable(QString::number(dip)));
    QVERIFY(dipZ > 6.0); // never below the voice-coil resistance
}

void TestPorted::powerZeroIsLinear() {
    // At power 0 the air-speed loss is absent: flare and port size do not matter.
    BoxModel a = vented();
    BoxModel b = vented();
    b.portFlare = 2;
    b.portWidth_mm = 40;
    for (double f : {15.0, 30.0, 60.0}) {
        const pp::PortedResult ra = pp::portedSolve(a, f, 0);
        const pp::PortedResult rb = pp::portedSolve(b, f, 0);
        QCOMPARE(ra.portSpeed, 0.0);
        QCOMPARE(ra.cone, rb.cone);
        QCOMPARE(ra.port, rb.port);
    }
    // The same two models must differ once power is applied. Without this, the equalities above
    // would also hold if flare and width were never read.
    QVERIFY(pp::portedSolve(a, 30, 100).port != pp::portedSolve(b, 30, 100).port);
}

void TestPorted::powerRaisesPortSpeedAndLowersPortShare() {
    const BoxModel m = vented();
    // The starting values let the first pass through, and each later power is compared with the
    // one before it. Speed is skipped at power 0, where it is 0 and cannot exceed the previous
    // value.
    double lastSpeed = 0, lastShare = 1e300;
    for (double p : {0.0, 1.0, 10.0, 100.0, 400.0}) {
        const pp::PortedResult r = pp::portedSolve(m, 30, p);
        const double share = std::abs(r.port) / std::abs(r.cone);
        if (p > 0) QVERIFY2(r.portSpeed > lastSpeed, qPrintable(QString::number(p)));
        QVERIFY2(share < lastShare, qPrintable(QString::number(p)));
        lastSpeed = r.portSpeed;
        lastShare = share;
    }
}

void TestPorted::portSpeedIsSelfConsistent() {
    // At convergence the reported speed is the peak speed the port flow implies: √2·|Up|·V/A,
    // with the amplifier's V = √(P·Re) the same at every frequency (Re 6 Ω, one driver).
    const BoxModel m = vented();
    const double area = M_PI * 0.0375 * 0.0375;
    for (double p : {1.0, 50.0}) {
        const pp::PortedResult r = pp::portedSolve(m, 32, p);
        // The flows are per volt, hence the factor √(P·Re): at 50 W into 6 ohms it is √300, or
        // 17.3 V. The √2 turns RMS into peak.
        const double implied = std::sqrt(2.0) * std::abs(r.port) * std::sqrt(p * 6) / area;
        QVERIFY2(std::abs(r.portSpeed / implied - 1) < 1e-3,
                 qPrintable(QString("%1 vs %2").arg(r.portSpeed).arg(implied)));
    }
}

void TestPorted::separateAmplifiers() {
    // Four drivers on four amplifiers: each sees 4x the parallel impedance at P/4,
    // so the drive voltage, and with it the port speed, equals the parallel case.
    BoxModel parallel = vented();
    parallel.numDrivers = 4;
    // Volume and port count grow with the driver count, so each driver keeps its 50 L and one
    // port.
    parallel.volumeL = 200;
    parallel.numPorts = 4;
    parallel.wiringMode = 1;
    BoxModel separate = parallel;
    separate.wiringMode = 2;
    const pp::PortedResult rp = pp::portedSolve(parallel, 30, 100);
    const pp::PortedResult rs = pp::portedSolve(separate, 30, 100);
    // Parallel wiring gives 1.5 ohms at 100 W and separate amplifiers 6 ohms at 25 W each. Both
    // come to √150, or 12.2 V, so only the reported impedance differs.
    QVERIFY(std::abs(rs.zMag / rp.zMag - 4) < 1e-12);
    QVERIFY(std::abs(rs.portSpeed / rp.portSpeed - 1) < 1e-9);
}

void TestPorted::degenerateCircuit() {
    BoxModel m = vented();
    // Both values are tiny but positive, so this is a complete model whose equations cannot be
    // solved usefully. The result must match that for missing data: no flow, and Re as impedance.
    m.Re = 1e-200;
    m.BL = 1e-60; // |D| far below 1e-100
    const pp::PortedResult r = pp::portedSolve(m, 40, 10);
    QCOMPARE(r.cone, std::complex<double>(0));
    QCOMPARE(r.port, std::complex<double>(0));
    QCOMPARE(r.zMag, 1e-200);
}

void TestPorted::zeroAreaPort() {
    BoxModel closed = vented();
    closed.portWidth_mm = 0;
    const pp::PortedResult r = pp::portedSolve(closed, 30, 100);
    QVERIFY(std::isfinite(std::abs(r.cone)));
    QVERIFY(std::isfinite(std::abs(r.port)));
    QVERIFY(std::isfinite(r.portSpeed));
    QVERIFY(std::isfinite(r.zMag));
    const pp::PortedResult open = pp::portedSolve(vented(), 30, 100);
    // Being finite is not enough: a port without area must also pass almost no air, under 1 % of
    // the flow through the default port.
    QVERIFY(std::abs(r.port) < 0.01 * std::abs(open.port));
}

void TestPorted::portCountAndFlareCodes() {
    BoxModel none = vented();
    none.numPorts = 0;
    BoxModel one = vented();
    BoxModel negative = vented();
    negative.numPorts = -3;
    QCOMPARE(pp::portedSolve(none, 30, 100).portSpeed, pp::portedSolve(one, 30, 100).portSpeed);
    QCOMPARE(pp::portedSolve(negative, 30, 100).port, pp::portedSolve(one, 30, 100).port);

    BoxModel odd = vented();
    odd.portFlare = 3; // unknown codes use the straight-port loss
    QCOMPARE(pp::portedSolve(odd, 30, 100).port, pp::portedSolve(one, 30, 100).port);
    BoxModel flared = vented();
    flared.portFlare = 2;
    // Flare code 2 has a smaller loss than the default, so the same power drives the air faster.
    QVERIFY(pp::portedSolve(flared, 30, 100).portSpeed > pp::portedSolve(one, 30, 100).portSpeed);
}

// Generates a main() with a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPorted)
#include "tst_ported.moc"
