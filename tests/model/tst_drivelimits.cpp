#include "bandpass.h"
#include "drivelimits.h"
#include "ported.h"
#include "tline.h"

#include "testwoofer.h"

#include <QtTest>

#include <cmath>

using pp::kPi;

namespace {

// The shared test woofer with its Qts and Xmax 8 mm.
BoxModel woofer() {
    BoxModel m = testWoofer();
    m.Qts = 5 * 0.4 / 5.4;
    m.xmax_mm = 8;
    return m;
}

// A sealed box with its derived block filled as the enclosure page would: alpha 2, so
// fc = fs·√3 and Qtc = Qts·√3.
BoxModel sealed() {
    BoxModel m = woofer();
    m.encType = 0;
    m.alpha = 2;
    m.fc = 30 * std::sqrt(3.0);
    m.Qtc = m.Qts * std::sqrt(3.0);
    m.sensitivity_dB = 88;
    return m;
}

BoxModel vented() {
    BoxModel m = woofer();
    m.encType = 1;
    m.volumeL = 80;
    m.fb = 30;
    m.QL = 7;
    m.sensitivity_dB = 88;
    return m;
}

BoxModel bandpass(int encType) {
    BoxModel m = woofer();
    m.encType = encType;
    m.volumeL = 40;
    m.fb = 30;
    m.QL = 7;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    m.QLFront = 7;
    return m;
}

BoxModel line() {
    BoxModel m = woofer();
    m.encType = 5;
    m.sensitivity_dB = 88;
    return m;
}

double db(double v) {
    return 20 * std::log10(v);
}

// A 12-inch woofer: fs 28 Hz, Mms 95 g, BL 14 T·m, Re 5.6 Ω, Sd 480 cm², Qms 4. Its Qes and Vas
// follow: Qes = 2π·fs·Mms·Re/BL² = 0.4765, Cms = 1/((2π·fs)²·Mms) = 3.401e-4 m/N,
// Vas = ρc²·Sd²·Cms = 111.3 L (c = 344 m/s).
BoxModel twelveInch() {
    BoxModel m;
    m.fs = 28;
    m.mms_g = 95;
    m.BL = 14;
    m.Re = 5.6;
    m.Sd_cm2 = 480;
    m.Qms = 4;
    m.Qes = 2 * kPi * 28 * 0.095 * 5.6 / (14.0 * 14.0);
    m.Qts = m.Qms * m.Qes / (m.Qms + m.Qes);
    const double cms = 1 / (std::pow(2 * kPi * 28, 2) * 0.095);
    m.Vas_L = 1.2 * 344 * 344 * 0.048 * 0.048 * cms * 1000;
    m.xmax_mm = 8;
    return m;
}

// The woofer sealed in 40 L with its derived block as the enclosure page fills it:
// alpha = Vas/Vb = 2.78, fc = fs·√(1 + alpha) = 54.45 Hz, Qtc = Qts·√(1 + alpha) = 0.830.
BoxModel twelveInchSealed() {
    BoxModel m = twelveInch();
    m.encType = 0;
    m.volumeL = 40;
    m.alpha = m.Vas_L / 40;
    m.fc = m.fs * std::sqrt(1 + m.alpha);
    m.Qtc = m.Qts * std::sqrt(1 + m.alpha);
    return m;
}

} // namespace

Q_DECLARE_METATYPE(BoxModel)

class TestDriveLimits : public QObject {
    Q_OBJECT
private slots:
    void sealedResponse();
    void sealedExcursionAtLowFrequency();
    void sealedPeakExcursionIsTextbook();
    void ventedPortSpeedPeaksOnceNearTuning();
    void oneDriveForLevelExcursionAndPortSpeed_data();
    void oneDriveForLevelExcursionAndPortSpeed();
    void excursionAtResonance_data();
    void excursionAtResonance();
    void excursionMassControlled_data();
    void excursionMassControlled();
    void ventedExcursionMinimumAtTuning();
    void dualLineExcursionTakesWholePower();
    void noDerivedBlockMeansNoCurves();
    void splAnchoredToSensitivity();
    void bandpassSplAnchoredToPeak();
    void dualLineReferenceIsDoubled();
    void splNaNWithoutData_data();
    void splNaNWithoutData();
    void sealedPowerLimitIsExcursion();
    void noXmaxGivesNoLimit_data();
    void noXmaxGivesNoLimit();
    void ventedLimits();
    void ventedWithinBothLimitsTiesToExcursion();
    void ventedPortOfNoSizeHasNoSpeedLimit();
    void bandpassPortLimits();
    void portSpeedLimitByFlare();
    void robustOnBadModels_data();
    void robustOnBadModels();
};

// Second-order high-pass: L(f) = 10·log10(x⁴/((1 − x²)² + x²/Qtc²)) + sensitivity, x = f/fc.
void TestDriveLimits::sealedResponse() {
    BoxModel m = sealed();
    m.Qtc = 0.7071067811865476;
    const SplContext ctx = makeSplContext(m);
    QCOMPARE(ctx.refOutput, 0.0); // sealed boxes do not use it
    // At fc: sensitivity + 20·log10(Qtc), −3.01 dB for a Butterworth box.
    QVERIFY(std::abs(splSmallSignalDb(m, ctx, m.fc) - (88 - 3.0103)) < 1e-3);
    m.Qtc = 1.2;
    QVERIFY(std::abs(splSmallSignalDb(m, ctx, m.fc) - (88 + 20 * std::log10(1.2))) < 1e-9);
    // Far above fc it tends to the sensitivity.
    QVERIFY(std::abs(splSmallSignalDb(m, ctx, 100 * m.fc) - 88) < 0.01);
    // Two octaves and more below fc it falls 12 dB per octave.
    m.Qtc = 0.7071067811865476;
    const double slope = splSmallSignalDb(m, ctx, m.fc / 4) - splSmallSignalDb(m, ctx, m.fc / 8);
    QVERIFY2(std::abs(slope - 12.04) < 0.05, qPrintable(QString::number(slope)));
}

// Far below fc the cone is stiffness-controlled: the peak x = √2·BL·(V/Re)·Cmc with the
// amplifier's V = √(P·Re) and Cmc = 1/((2π·fc)²·Mms).
void TestDriveLimits::sealedExcursionAtLowFrequency() {
    const BoxModel m = sealed();
    const double cmc = 1 / (std::pow(2 * kPi * m.fc, 2) * 0.05);
    const double statik = std::sqrt(2.0) * m.BL * std::sqrt(10 * m.Re) / m.Re * cmc * 1000;
    const double x = coneDisplacement_mm(m, 0.01 * m.fc, 10);
    QVERIFY2(std::abs(x / statik - 1) < 1e-3, qPrintable(QString("%1 vs %2").arg(x).arg(statik)));
    // Four times the power doubles it.
    QVERIFY(std::abs(coneDisplacement_mm(m, 0.01 * m.fc, 40) / x - 2) < 1e-12);
    // Two drivers in series share the voltage √(P·2Re): each moves 1/√2 as far.
    BoxModel two = m;
    two.numDrivers = 2;
    QVERIFY(std::abs(coneDisplacement_mm(two, 0.01 * m.fc, 10) * std::sqrt(2.0) / x - 1) < 1e-12);
}

// The amplifier holds V = √(P·Re) = √(100·5.6) = 23.66 V RMS at every frequency; the cone's peak is
// √2·(BL·V/Re)/(ω·|Rms + BL²/Re + j(ω·Mms − 1/(ω·Cmc))|), Cmc = Cms/(1 + Vas/Vb). Far below fc
// that is √2·(BL·V/Re)·Cmc = 7.53 mm; at fc it is Qtc times that, 6.25 mm, with no spike.
void TestDriveLimits::sealedPeakExcursionIsTextbook() {
    const BoxModel m = twelveInchSealed();
    const double mms = 0.095, re = 5.6, bl = 14;
    const double cms = 1 / (std::pow(2 * kPi * 28, 2) * mms);
    const double vas = 1.2 * 344 * 344 * 0.048 * 0.048 * cms; // m³
    const double cmc = cms / (1 + vas / 0.040);
    const double rms = 2 * kPi * 28 * mms / 4;
    const double volts = std::sqrt(100 * re);
    auto textbook = [&](double f) {
        const double w = 2 * kPi * f;
        const double z = std::hypot(rms + bl * bl / re, w * mms - 1 / (w * cmc));
        return std::sqrt(2.0) * (bl * volts / re) / (w * z) * 1000;
    };
    for (double f = 5; f <= 2 * m.fc; f *= 1.05) {
        const double x = coneDisplacement_mm(m, f, 100);
        QVERIFY2(std::abs(x / textbook(f) - 1) < 0.01,
                 qPrintable(QString("%1 Hz: %2 vs %3 mm").arg(f).arg(x).arg(textbook(f))));
    }
    const double low = std::sqrt(2.0) * bl * volts / re * cmc * 1000;
    QVERIFY2(std::abs(low - 7.53) < 0.01, qPrintable(QString::number(low)));
    const double qtc = 2 * kPi * m.fc * mms / (rms + bl * bl / re);
    QVERIFY(std::abs(qtc / m.Qtc - 1) < 1e-3);
    const double atFc = coneDisplacement_mm(m, m.fc, 100);
    QVERIFY2(std::abs(atFc / (qtc * low) - 1) < 0.01, qPrintable(QString::number(atFc)));
    // Below fc the travel only grows towards the stiffness limit: no peak at the resonance.
    QVERIFY(coneDisplacement_mm(m, m.fc / 2, 100) > atFc);
}

// With one voltage over the band the port's air is fastest just below the box tuning, where the
// port carries the output; the cone barely moves at the tuning. The impedance peaks at 16.3 and
// 51.2 Hz carry no hump. Worked out on the linear circuit (Rap = ωb·Map/QL, no speed loss) at
// 1 % steps: |Up| per volt peaks at 24.8 Hz, |Uc|/ω dips at 30.1 Hz; the speed loss at 100 W
// moves the port's peak by well under 3 %.
void TestDriveLimits::ventedPortSpeedPeaksOnceNearTuning() {
    BoxModel m = twelveInch();
    m.encType = 1;
    m.volumeL = 73;
    m.fb = 30;
    m.QL = 7;
    m.portWidth_mm = 100;
    QList<double> speed, travel, freq;
    for (double f = 8; f <= 300; f *= 1.01) {
        freq << f;
        speed << pp::portedSolve(m, f, 100).portSpeed;
        travel << coneDisplacement_mm(m, f, 100);
    }
    QList<double> speedPeaks, travelDips;
    for (qsizetype i = 1; i + 1 < freq.size(); ++i) {
        if (speed[i] > speed[i - 1] && speed[i] >= speed[i + 1]) speedPeaks << freq[i];
        if (travel[i] < travel[i - 1] && travel[i] <= travel[i + 1]) travelDips << freq[i];
    }
    QCOMPARE(speedPeaks.size(), 1);
    QVERIFY2(std::abs(speedPeaks[0] / 24.8 - 1) < 0.03, qPrintable(QString::number(speedPeaks[0])));
    QCOMPARE(travelDips.size(), 1);
    QVERIFY2(std::abs(travelDips[0] / m.fb - 1) < 0.05, qPrintable(QString::number(travelDips[0])));
}

void TestDriveLimits::oneDriveForLevelExcursionAndPortSpeed_data() {
    QTest::addColumn<int>("numDrivers");
    QTest::addColumn<int>("wiringMode");
    QTest::addColumn<double>("ampOhms");  // Re as the amplifier sees it
    QTest::addColumn<double>("ampShare"); // share of the power one amplifier delivers
    QTest::newRow("one driver") << 1 << 0 << 6.0 << 1.0;
    QTest::newRow("two in series") << 2 << 0 << 12.0 << 1.0;
    QTest::newRow("two in parallel") << 2 << 1 << 3.0 << 1.0;
    QTest::newRow("two on separate amplifiers") << 2 << 2 << 6.0 << 0.5;
}

// The response plot reads sensitivity + 10·log10(P), the nominal power P into the wired Re. The
// drive behind excursion and port speed must be that same one: V = √(P_amp·R_amp). At 1 kHz the
// cone is mass-controlled, and the circuit driven at V radiates, in half space at 1 m,
// p = ρ·ω·|Uc − Up|·V/(2π), which must read the textbook 10·log10(n·η0·P·ρc/(2π·p0²)) with
// η0 = ρ·BL²·Sd²/(2π·c·Re·Mms²) of one driver.
void TestDriveLimits::oneDriveForLevelExcursionAndPortSpeed() {
    QFETCH(int, numDrivers);
    QFETCH(int, wiringMode);
    QFETCH(double, ampOhms);
    QFETCH(double, ampShare);
    BoxModel m = vented();
    m.numDrivers = numDrivers;
    m.wiringMode = wiringMode;
    m.volumeL *= numDrivers;
    m.numPorts = numDrivers;
    const double power = 40;
    const double volts = std::sqrt(power * ampShare * ampOhms);
    QVERIFY(std::abs(pp::driveVoltage(m, power) / volts - 1) < 1e-12);

    const double rho = 1.2, c = 344, p0 = 2e-5, f = 1000, w = 2 * kPi * f;
    const double eta0 = rho * m.BL * m.BL * 0.05 * 0.05 / (2 * kPi * c * m.Re * 0.05 * 0.05);
    const double textbook =
        10 * std::log10(numDrivers * eta0 * power * rho * c / (2 * kPi * p0 * p0));
    const pp::PortedResult r = pp::portedSolve(m, f, power);
    const double level = db(rho * w * std::abs(r.cone - r.port) * volts / (2 * kPi * p0));
    QVERIFY2(std::abs(level - textbook) < 0.05,
             qPrintable(QString("%1 vs %2 dB").arg(level).arg(textbook)));

    // The excursion and port speed are the peaks of that drive.
    const double sd = 0.05 * numDrivers;
    const double travel = std::sqrt(2.0) * std::abs(r.cone) / sd * volts / w * 1000;
    QVERIFY(std::abs(coneDisplacement_mm(m, f, power) / travel - 1) < 1e-9);
    const pp::PortedResult slow = pp::portedSolve(m, 40, power);
    const double area = numDrivers * kPi * 0.0375 * 0.0375;
    const double speed = std::sqrt(2.0) * std::abs(slow.port) * volts / area;
    QVERIFY2(std::abs(slow.portSpeed / speed - 1) < 1e-3,
             qPrintable(QString("%1 vs %2 m/s").arg(slow.portSpeed).arg(speed)));
}

void TestDriveLimits::excursionAtResonance_data() {
    QTest::addColumn<int>("encType");
    QTest::newRow("sealed") << 0;
    QTest::newRow("infinite baffle") << 2;
}

// At fc the mechanical reactance vanishes and the peak x = √2·(BL·V/Re)/(ωc·(Rmc + BL²/Re)), with
// V = √(P·Re) and Rmc = ωc·Mms/Qmc; Qmc = Qms·√(1 + alpha) in a box, Qms on a baffle.
void TestDriveLimits::excursionAtResonance() {
    QFETCH(int, encType);
    BoxModel m = sealed();
    m.encType = encType;
    if (encType == 2) m.fc = m.fs;
    const double wc = 2 * kPi * m.fc;
    const double qmc = encType == 2 ? m.Qms : m.Qms * std::sqrt(3.0);
    const double rmc = wc * 0.05 / qmc;
    const double force = m.BL * std::sqrt(5 * m.Re) / m.Re;
    const double want = std::sqrt(2.0) * force / (wc * (rmc + m.BL * m.BL / m.Re)) * 1000;
    QVERIFY(std::abs(coneDisplacement_mm(m, m.fc, 5) / want - 1) < 1e-9);
}

void TestDriveLimits::excursionMassControlled_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("vented") << vented();
    QTest::newRow("bp4") << bandpass(3);
    QTest::newRow("bp6") << bandpass(4);
    BoxModel twoSeparate = vented();
    twoSeparate.numDrivers = 2;
    twoSeparate.wiringMode = 2;
    QTest::newRow("vented, two drivers on separate amplifiers") << twoSeparate;
}

// Far above resonance every box is mass-controlled: the peak x = √2·BL·(V/Re)/(ω²·Mms), with
// V = √(P·Re) of the power per amplifier and per driver.
void TestDriveLimits::excursionMassControlled() {
    QFETCH(BoxModel, model);
    const double f = 5000, w = 2 * kPi * f; // the chambers' stiffness is 0.05 % of ωMms here
    const double perDriver = 10.0 / model.numDrivers;
    const double want = std::sqrt(2.0) * model.BL * std::sqrt(perDriver * model.Re) / model.Re /
                        (w * w * 0.05) * 1000;
    const double x = coneDisplacement_mm(model, f, 10);
    QVERIFY2(std::abs(x / want - 1) < 1e-3, qPrintable(QString("%1 vs %2").arg(x).arg(want)));
}

void TestDriveLimits::ventedExcursionMinimumAtTuning() {
    const BoxModel m = vented();
    double best = 1e9, bestF = 0;
    for (double f = 10; f < 100; f *= 1.005) {
        const double x = coneDisplacement_mm(m, f, 1);
        if (x < best) {
            best = x;
            bestF = f;
        }
    }
    QVERIFY2(std::abs(bestF / m.fb - 1) < 0.03, qPrintable(QString::number(bestF)));
    QVERIFY(coneDisplacement_mm(m, m.fb / 2, 1) > 4 * best);
    QVERIFY(coneDisplacement_mm(m, m.fb * 1.5, 1) > 2 * best);
}

// Two drivers at the ends of a closed 1.20 m line in phase: far below c/(2L) each cone compresses
// half the line's volume. Parallel coils hold the voltage √(P·Re/2) that puts the whole power into
// their Re/2: the peak x = √2·BL·√(P·Re/2)/Re / (1/Cms + 2·Sd²/Cab), Cab = S·L/(ρc²).
void TestDriveLimits::dualLineExcursionTakesWholePower() {
    BoxModel m = line();
    m.lineDualDriver = 1;
    m.wiringMode = 1;
    m.numDrivers = 2; // not used by a dual line
    const double cms = 1 / (4 * kPi * kPi * 30 * 30 * 0.05);
    const double cab = kPi * 0.05 * 0.05 * 1.2 / (1.2 * 344 * 344);
    const double want = std::sqrt(2.0) * m.BL * std::sqrt(10 * m.Re / 2) / m.Re /
                        (1 / cms + 2 * 0.05 * 0.05 / cab) * 1000;
    const double x = coneDisplacement_mm(m, 1, 10);
    // The wall loss of the narrow line adds a few per cent at 1 Hz.
    QVERIFY2(std::abs(x / want - 1) < 0.05, qPrintable(QString("%1 vs %2").arg(x).arg(want)));
    m.numDrivers = 1;
    QCOMPARE(coneDisplacement_mm(m, 1, 10), x);
}

void TestDriveLimits::noDerivedBlockMeansNoCurves() {
    BoxModel m = woofer(); // sealed, derived block never computed
    const SplContext ctx = makeSplContext(m);
    QCOMPARE(coneDisplacement_mm(m, 40, 10), 0.0);
    QVERIFY(std::isnan(splSmallSignalDb(m, ctx, 40)));
    const PowerLimit p = maxPowerAt(m, 40);
    QCOMPARE(p.limiter, -1);
    QCOMPARE(p.watts, 0.0);
}

void TestDriveLimits::splAnchoredToSensitivity() {
    // The reference is the output at 1 kHz, so there the level is the sensitivity itself.
    const BoxModel v = vented();
    const SplContext vctx = makeSplContext(v);
    const pp::PortedResult r = pp::portedSolve(v, 1000, 0);
    QVERIFY(std::abs(vctx.refOutput / (std::abs(r.cone - r.port) * 2 * kPi * 1000) - 1) < 1e-12);
    QVERIFY(std::abs(splSmallSignalDb(v, vctx, 1000) - 88) < 1e-9);
    // Elsewhere it follows the circuit: 20·log10 of the output ratio.
    const double ratio = pp::portedSplRaw(v, 40, 0) / pp::portedSplRaw(v, 1000, 0);
    QVERIFY(std::abs(splSmallSignalDb(v, vctx, 40) - (88 + db(ratio))) < 1e-9);

    const BoxModel l = line();
    const SplContext lctx = makeSplContext(l);
    const pp::LineResult lr = pp::lineSolve(l, 1000);
    QVERIFY(std::abs(splSmallSignalDb(l, lctx, 1000) -
                     (88 + db(std::abs(lr.cone - lr.mouth) / std::abs(lr.cone)))) < 1e-9);
}

void TestDriveLimits::bandpassSplAnchoredToPeak() {
    for (int type : {3, 4}) {
        BoxModel m = bandpass(type);
        m.peakLevel_dB = 93;
        const SplContext ctx = makeSplContext(m);
        QVERIFY(ctx.refOutput > 0);
        // The reference is the largest output on the 241-point grid from 10 Hz to 1 kHz, so the
        // grid's loudest point reads the peak level and none reads more.
        double top = -1e9;
        for (int i = 0; i <= 240; ++i)
            top = std::max(top, splSmallSignalDb(m, ctx, std::pow(10.0, 1 + 2.0 * i / 240)));
        QVERIFY(std::abs(top - 93) < 1e-9);
        m.peakLevel_dB = 0; // not computed yet: anchored at 100 dB
        top = -1e9;
        for (int i = 0; i <= 240; ++i)
            top = std::max(top, splSmallSignalDb(m, ctx, std::pow(10.0, 1 + 2.0 * i / 240)));
        QVERIFY(std::abs(top - 100) < 1e-9);
    }
}

// A symmetric dual line radiates both cones: at 1 kHz |cone − mouth| is twice driver 1's flow,
// the same doubling the reference (and the doubled eta0) carries.
void TestDriveLimits::dualLineReferenceIsDoubled() {
    BoxModel m = line();
    m.lineDualDriver = 1;
    m.lineDriverOffset_pct = 10;
    m.lineDriver2Offset_pct = 10;
    const SplContext ctx = makeSplContext(m);
    QVERIFY(std::abs(ctx.refOutput / (2 * std::abs(pp::lineSolve(m, 1000).cone) * 2 * kPi * 1000) -
                     1) < 1e-12);
    QVERIFY(std::abs(splSmallSignalDb(m, ctx, 1000) - 88) < 1e-6);
}

void TestDriveLimits::splNaNWithoutData_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("f");
    BoxModel noSens = vented();
    noSens.sensitivity_dB = 0;
    QTest::newRow("vented without sensitivity") << noSens << 40.0;
    BoxModel noPort = vented();
    noPort.QL = 0;
    noPort.sensitivity_dB = 88;
    QTest::newRow("vented without QL") << noPort << 40.0;
    BoxModel lineNoSens = line();
    lineNoSens.sensitivity_dB = -3;
    QTest::newRow("line without sensitivity") << lineNoSens << 40.0;
    BoxModel bpNoFront = bandpass(3);
    bpNoFront.fbFront = 0;
    QTest::newRow("bandpass without front tuning") << bpNoFront << 40.0;
    BoxModel sealedNoQ = sealed();
    sealedNoQ.Qtc = 0;
    QTest::newRow("sealed without Qtc") << sealedNoQ << 40.0;
    QTest::newRow("sealed at 0 Hz") << sealed() << 0.0;
    QTest::newRow("vented at 0 Hz") << vented() << 0.0;
    QTest::newRow("bp6 at 0 Hz") << bandpass(4) << 0.0;
    QTest::newRow("line at 0 Hz") << line() << 0.0;
}

void TestDriveLimits::splNaNWithoutData() {
    QFETCH(BoxModel, model);
    QFETCH(double, f);
    QVERIFY(std::isnan(splSmallSignalDb(model, makeSplContext(model), f)));
}

// Excursion grows as √P, so the limit is (Xmax / x at 1 W)² wherever it lies below 20000 W; x at
// 1 W is the peak √2·(BL·V/Re)/(ω·|Rms + BL²/Re + j(ω·Mms − 1/(ω·Cmc))|) with V = √(1 W·Re),
// Rms = 2π·fs·Mms/Qms and Cmc = 1/((2π·fc)²·Mms).
void TestDriveLimits::sealedPowerLimitIsExcursion() {
    const BoxModel m = sealed();
    const double mms = 0.05, rms = 2 * kPi * 30 * mms / 5;
    const double cmc = 1 / (std::pow(2 * kPi * m.fc, 2) * mms);
    for (double f : {10.0, 25.0, 52.0, 120.0}) {
        const double w = 2 * kPi * f;
        const double zm = std::hypot(rms + m.BL * m.BL / m.Re, w * mms - 1 / (w * cmc));
        const double x1 = std::sqrt(2.0) * m.BL * std::sqrt(m.Re) / m.Re / (w * zm) * 1000;
        const double want = std::pow(m.xmax_mm / x1, 2);
        const PowerLimit p = maxPowerAt(m, f);
        QCOMPARE(p.limiter, 0);
        QVERIFY2(std::abs(p.watts / want - 1) < 1e-4,
                 qPrintable(QString("%1 Hz: %2 vs %3").arg(f).arg(p.watts).arg(want)));
    }
    // Beyond the search range: 20000 W, still limited by excursion.
    const PowerLimit high = maxPowerAt(m, 5000);
    QCOMPARE(high.limiter, 0);
    QCOMPARE(high.watts, 20000.0);
    BoxModel tiny = m;
    tiny.xmax_mm = 1e-9; // past Xmax already at 1e-4 W
    QCOMPARE(maxPowerAt(tiny, 20).watts, 0.0);
}

void TestDriveLimits::noXmaxGivesNoLimit_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::newRow("sealed") << sealed();
    QTest::newRow("vented") << vented();
    QTest::newRow("bp4") << bandpass(3);
    QTest::newRow("bp6") << bandpass(4);
    QTest::newRow("line") << line();
    BoxModel ib = sealed();
    ib.encType = 2;
    QTest::newRow("infinite baffle") << ib;
}

void TestDriveLimits::noXmaxGivesNoLimit() {
    QFETCH(BoxModel, model);
    QVERIFY(maxPowerAt(model, 40).limiter >= 0); // the data is there

    model.xmax_mm = 0;
    const PowerLimit p = maxPowerAt(model, 40);
    QCOMPARE(p.limiter, -1);
    QCOMPARE(p.watts, 0.0);
}

void TestDriveLimits::ventedLimits() {
    const BoxModel m = vented();
    bool sawPort = false, sawCone = false;
    for (double f : {12.0, 20.0, 30.0, 40.0, 60.0, 100.0}) {
        const PowerLimit p = maxPowerAt(m, f);
        QVERIFY(p.watts > 0 && p.watts < 20000);
        const double x = coneDisplacement_mm(m, f, p.watts);
        const double u = pp::portedSolve(m, f, p.watts).portSpeed;
        if (p.limiter == 1) {
            sawPort = true;
            QVERIFY2(std::abs(u / 17 - 1) < 1e-3, qPrintable(QString::number(u)));
            QVERIFY(x < m.xmax_mm);
        } else {
            sawCone = true;
            QCOMPARE(p.limiter, 0);
            QVERIFY2(std::abs(x / m.xmax_mm - 1) < 1e-3, qPrintable(QString::number(x)));
            QVERIFY(u < 17 * 1.001);
        }
    }
    // Near the tuning the port blows first; away from it the cone travels first.
    QVERIFY(sawPort && sawCone);
    QCOMPARE(maxPowerAt(m, 30).limiter, 1);
    // A flared port may blow faster (28 m/s), so it takes more power.
    BoxModel flared = m;
    flared.portFlare = 2;
    QVERIFY(maxPowerAt(flared, 30).watts > maxPowerAt(m, 30).watts);
}

void TestDriveLimits::ventedWithinBothLimitsTiesToExcursion() {
    BoxModel m = vented();
    m.numPorts = 4;
    m.portWidth_mm = 150;
    m.xmax_mm = 50;
    QVERIFY(pp::portedSolve(m, 400, 20000).portSpeed <= 17);
    QVERIFY(coneDisplacement_mm(m, 400, 20000) <= 50);
    const PowerLimit p = maxPowerAt(m, 400);
    QCOMPARE(p.limiter, 0);
    QCOMPARE(p.watts, 20000.0);
}

// Without a main port area there is no port air speed to limit (the solver still models a
// 1e-9 m² port, whose air moves fast): at the tuning the cone sets the limit.
void TestDriveLimits::ventedPortOfNoSizeHasNoSpeedLimit() {
    BoxModel m = vented();
    m.portWidth_mm = 0;
    const PowerLimit p = maxPowerAt(m, 30);
    QCOMPARE(p.limiter, 0);
    QVERIFY(p.watts > 0 && p.watts < 20000);
    QVERIFY(std::abs(coneDisplacement_mm(m, 30, p.watts) / m.xmax_mm - 1) < 1e-3);
    QVERIFY(pp::portedSolve(m, 30, p.watts).portSpeed > 17);
}

void TestDriveLimits::bandpassPortLimits() {
    // 4th order: the main port vents the front chamber; the sealed rear has no port to limit.
    const BoxModel four = bandpass(3);
    PowerLimit p = maxPowerAt(four, 60);
    QCOMPARE(p.limiter, 1);
    QVERIFY(std::abs(pp::bandpassSolve(four, 60, p.watts).frontSpeed / 17 - 1) < 1e-3);
    QCOMPARE(pp::bandpassSolve(four, 60, p.watts).rearSpeed, 0.0);

    // 6th order: whichever port reaches its limit first sets the power.
    BoxModel six = bandpass(4);
    six.portFlare = 2;      // rear (main) port limit 28 m/s
    six.portFrontFlare = 1; // front port limit 22 m/s
    for (double f : {25.0, 40.0, 60.0}) {
        p = maxPowerAt(six, f);
        if (p.limiter != 1) continue;
        const pp::BandpassResult r = pp::bandpassSolve(six, f, p.watts);
        const bool front = std::abs(r.frontSpeed / 22 - 1) < 1e-3 && r.rearSpeed <= 28 * 1.001;
        const bool rear = std::abs(r.rearSpeed / 28 - 1) < 1e-3 && r.frontSpeed <= 22 * 1.001;
        QVERIFY2(
            front || rear,
            qPrintable(
                QString("%1 Hz: front %2, rear %3").arg(f).arg(r.frontSpeed).arg(r.rearSpeed)));
    }
    QCOMPARE(maxPowerAt(six, 40).limiter, 1);
}

void TestDriveLimits::portSpeedLimitByFlare() {
    QCOMPARE(portAirSpeedLimit(0), 17.0);
    QCOMPARE(portAirSpeedLimit(1), 22.0);
    QCOMPARE(portAirSpeedLimit(2), 28.0);
    QCOMPARE(portAirSpeedLimit(3), 17.0);
    QCOMPARE(portAirSpeedLimit(-1), 17.0);
}

void TestDriveLimits::robustOnBadModels_data() {
    QTest::addColumn<BoxModel>("model");
    for (int type : {0, 1, 2, 3, 4, 5, 9}) {
        BoxModel zero;
        zero.encType = type;
        for (double* v :
             {&zero.volumeL, &zero.fb, &zero.QL, &zero.volumeFront_L, &zero.fbFront, &zero.QLFront,
              &zero.portWidth_mm, &zero.portHeight_mm, &zero.portFrontWidth_mm,
              &zero.portFrontHeight_mm, &zero.lineLength_cm, &zero.lineDiameter_mm,
              &zero.lineWidth_mm, &zero.lineHeight_mm, &zero.hpfFreq})
            *v = 0;
        zero.numPorts = zero.numPortsFront = zero.numDrivers = 0;
        QTest::newRow(qPrintable(QString("all zero, type %1").arg(type))) << zero;
    }
    BoxModel v = vented();
    v.numPorts = 0;
    v.portWidth_mm = 0;
    QTest::newRow("vented, port of no size") << v;
    BoxModel vn = vented();
    vn.volumeL = -80;
    vn.portWidth_mm = -75;
    QTest::newRow("vented, negative sizes") << vn;
    BoxModel b = bandpass(4);
    b.numPorts = 0;
    b.numPortsFront = 0;
    b.numDrivers = 0;
    QTest::newRow("bp6, no ports, no drivers") << b;
    BoxModel l = line();
    l.lineDiameter_mm = 0;
    QTest::newRow("line, bore 0") << l;
    BoxModel ld = line();
    ld.lineDualDriver = 1;
    ld.lineLength_cm = -50;
    QTest::newRow("dual line, negative length") << ld;
    BoxModel s = sealed();
    s.alpha = -1; // √(1 + alpha) = 0
    QTest::newRow("sealed, alpha -1 typed into the block") << s;
    BoxModel neg = sealed();
    neg.numDrivers = -3;
    QTest::newRow("sealed, negative driver count") << neg;
}

void TestDriveLimits::robustOnBadModels() {
    QFETCH(BoxModel, model);
    model.xmax_mm = 8;
    const SplContext ctx = makeSplContext(model);
    QVERIFY(std::isfinite(ctx.refOutput));
    for (double f : {0.0, -10.0, 1e-9, 40.0, 1e6, std::nan("")}) {
        for (double power : {0.0, 1.0, 20000.0}) {
            const double x = coneDisplacement_mm(model, f, power);
            QVERIFY2(std::isfinite(x) && x >= 0,
                     qPrintable(QString("f %1 P %2").arg(f).arg(power)));
        }
        const double spl = splSmallSignalDb(model, ctx, f);
        QVERIFY(std::isnan(spl) || std::isfinite(spl)); // a level or NaN, never infinite
        const PowerLimit p = maxPowerAt(model, f);
        QVERIFY(p.limiter >= -1 && p.limiter <= 1);
        QVERIFY(std::isfinite(p.watts) && p.watts >= 0);
    }
}

QTEST_GUILESS_MAIN(TestDriveLimits)
#include "tst_drivelimits.moc"
