#include "tline.h"

#include "testwoofer.h"

#include <QtTest>

#include <cmath>

using cd = std::complex<double>;
using pp::kPi;

namespace {

// fs 30 Hz, Qms 5, Qes 0.4, Re 6 ohm, Mms 50 g, Sd 500 cm² (BL from Qes = 2π·fs·Mms·Re/BL²)
// in the default line: 1.20 m, 100 mm round bore, open, driver at the closed end.
BoxModel lineModel() {
    BoxModel m = testWoofer();
    m.encType = 5;
    return m;
}

BoxModel taperedStuffed() {
    BoxModel m = lineModel();
    m.lineMouthDiameter_mm = 200;
    m.lineStuffing_kgm3 = 8;
    m.lineDriverOffset_pct = 20;
    return m;
}

struct Abcd {
    cd a, b, c, d;
};

Abcd cascade(const BoxModel& m, double f, double x0, double x1) {
    Abcd r;
    pp::lineCascade(m, f, x0, x1, r.a, r.b, r.c, r.d);
    return r;
}

Abcd product(const Abcd& p, const Abcd& q) {
    return {p.a * q.a + p.b * q.c, p.a * q.b + p.b * q.d, p.c * q.a + p.d * q.c,
            p.c * q.b + p.d * q.d};
}

// One uniform segment by the textbook duct formulas: γ = jkF + αw with the wall loss
// αw = √(νω/2)·1.4770862/(r·c), Zc = ρc·F/S, ℓ the segment length.
Abcd segment(double f, double radius, double length, double stuffing) {
    const double c = 344, rho = 1.2, w = 2 * kPi * f;
    const double sigma = stuffing > 0 ? 25 * std::pow(stuffing, 1.4) : 0;
    const cd F = std::sqrt(1.0 + sigma / (cd(0, 1) * w * rho));
    const cd gamma =
        cd(0, 1) * (w / c) * F + std::sqrt(1.51e-5 * w / 2) * 1.4770862265939289 / (radius * c);
    const cd zc = rho * c / (kPi * radius * radius) * F;
    const cd g = gamma * length;
    return {std::cosh(g), zc * std::sinh(g), std::sinh(g) / zc, std::cosh(g)};
}

double relErr(cd got, cd want) {
    return std::abs(got - want) / std::abs(want);
}

bool finite(const pp::LineResult& r) {
    return std::isfinite(r.cone.real()) && std::isfinite(r.cone.imag()) &&
           std::isfinite(r.mouth.real()) && std::isfinite(r.mouth.imag()) && std::isfinite(r.zMag);
}

} // namespace

Q_DECLARE_METATYPE(BoxModel)

class TestLine : public QObject {
    Q_OBJECT
private slots:
    void uniformLineIsOneSegment();
    void taperedLineUsesSegments();
    void cascadeIsReciprocal_data();
    void cascadeIsReciprocal();
    void reversedCascadeSwapsAD();
    void geometry_data();
    void geometry();
    void closedLineIsASealedBoxAtLowFrequency();
    void closedEndHasNoMouthFlow();
    void driverOffsetIsClamped();
    void dualLineSharesItsVolume();
    void dualLineFarDriverHasNoStub();
    void missingDataGivesZeros();
    void quarterWave();
    void firstPeakOfUniformLine();
    void noPeakInRange();
    void scanEndsAtTheTwoHundredthStep_data();
    void scanEndsAtTheTwoHundredthStep();
    void tuning_data();
    void tuning();
    void taperedEstimateIgnoresStuffing();
    void heavyStuffingDampsTuningAway();
    void stuffedTuningNeedsAProminentPeak_data();
    void stuffedTuningNeedsAProminentPeak();
    void robustOnBadModels_data();
    void robustOnBadModels();
};

void TestLine::uniformLineIsOneSegment() {
    BoxModel m = lineModel();
    m.lineStuffing_kgm3 = 6;
    for (double f : {20.0, 70.0, 300.0}) {
        // The whole 1.20 m duct and a part of it, each as one segment.
        for (double x0 : {0.0, 0.3}) {
            const Abcd got = cascade(m, f, x0, 1);
            const Abcd want = segment(f, 0.05, 1.2 * (1 - x0), 6);
            QVERIFY(relErr(got.a, want.a) < 1e-9);
            QVERIFY(relErr(got.b, want.b) < 1e-9);
            QVERIFY(relErr(got.c, want.c) < 1e-9);
            QVERIFY(relErr(got.d, want.d) < 1e-9);
        }
    }
    // A rectangular bore and mouth of the same size is uniform too.
    BoxModel rect = lineModel();
    rect.lineShape = 1;
    rect.lineMouthWidth_mm = rect.lineWidth_mm;
    rect.lineMouthHeight_mm = rect.lineHeight_mm;
    const double radius = std::sqrt(0.2 * 0.1 / kPi);
    QVERIFY(relErr(cascade(rect, 50, 0, 1).b, segment(50, radius, 1.2, 0).b) < 1e-9);
}

void TestLine::taperedLineUsesSegments() {
    BoxModel m = lineModel();
    m.lineMouthDiameter_mm = 200; // d(x) = 0.1 + 0.1·x
    // A short span still has two segments, at the quarter points of the span.
    const double x0 = 0.5, x1 = 0.51, f = 80;
    const double span = x1 - x0;
    const auto radiusAt = [](double x) { return (0.1 + 0.1 * x) / 2; };
    const Abcd want = product(segment(f, radiusAt(x0 + 0.25 * span), 0.6 * span, 0),
                              segment(f, radiusAt(x0 + 0.75 * span), 0.6 * span, 0));
    const Abcd got = cascade(m, f, x0, x1);
    QVERIFY(relErr(got.a, want.a) < 1e-9);
    QVERIFY(relErr(got.b, want.b) < 1e-9);
    QVERIFY(relErr(got.c, want.c) < 1e-9);
    // The full line has 32 segments, so its halves (16 each, at the same midpoints) compose to it.
    const Abcd whole = cascade(m, f, 0, 1);
    const Abcd halves = product(cascade(m, f, 0, 0.5), cascade(m, f, 0.5, 1));
    QVERIFY(relErr(halves.a, whole.a) < 1e-9);
    QVERIFY(relErr(halves.b, whole.b) < 1e-9);
    QVERIFY(relErr(halves.c, whole.c) < 1e-9);
    QVERIFY(relErr(halves.d, whole.d) < 1e-9);
}

void TestLine::cascadeIsReciprocal_data() {
    QTest::addColumn<double>("mouth_mm");
    QTest::addColumn<double>("stuffing");
    QTest::newRow("uniform empty") << 0.0 << 0.0;
    QTest::newRow("uniform stuffed") << 0.0 << 12.0;
    QTest::newRow("tapered empty") << 200.0 << 0.0;
    QTest::newRow("tapered stuffed") << 60.0 << 12.0;
}

// A passive reciprocal two-port has A·D − B·C = 1, segment by segment and for the cascade.
void TestLine::cascadeIsReciprocal() {
    QFETCH(double, mouth_mm);
    QFETCH(double, stuffing);
    BoxModel m = lineModel();
    m.lineMouthDiameter_mm = mouth_mm;
    m.lineStuffing_kgm3 = stuffing;
    for (double f : {5.0, 40.0, 120.0, 900.0}) {
        for (const auto& [x0, x1] : {std::pair{0.0, 1.0}, {0.2, 1.0}, {0.2, 0.0}, {0.1, 0.7}}) {
            const Abcd r = cascade(m, f, x0, x1);
            QVERIFY2(std::abs(r.a * r.d - r.b * r.c - 1.0) < 1e-9,
                     qPrintable(QString("f %1 %2..%3").arg(f).arg(x0).arg(x1)));
        }
    }
}

// Turned around, a reciprocal two-port swaps its A and D and keeps B and C.
void TestLine::reversedCascadeSwapsAD() {
    BoxModel m = lineModel();
    m.lineMouthDiameter_mm = 250;
    const Abcd fwd = cascade(m, 60, 0.1, 0.9);
    const Abcd rev = cascade(m, 60, 0.9, 0.1);
    QVERIFY(relErr(rev.a, fwd.d) < 1e-9);
    QVERIFY(relErr(rev.d, fwd.a) < 1e-9);
    QVERIFY(relErr(rev.b, fwd.b) < 1e-9);
    QVERIFY(relErr(rev.c, fwd.c) < 1e-9);
    QVERIFY(std::abs(fwd.a - fwd.d) > 1e-3); // the taper makes it asymmetric
}

void TestLine::geometry_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("md");
    QTest::addColumn<double>("mw");
    QTest::addColumn<double>("mh");
    QTest::addColumn<double>("throat");
    QTest::addColumn<double>("mouth");
    const double rect = 2 * std::sqrt(0.2 * 0.1 / kPi); // equal-area circle of 200 × 100 mm
    QTest::newRow("round") << 0 << 100.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.1 << 0.1;
    QTest::newRow("round flared") << 0 << 100.0 << 0.0 << 0.0 << 180.0 << 0.0 << 0.0 << 0.1 << 0.18;
    QTest::newRow("rect") << 1 << 0.0 << 200.0 << 100.0 << 0.0 << 0.0 << 0.0 << rect << rect;
    QTest::newRow("rect mouth one side")
        << 1 << 0.0 << 200.0 << 100.0 << 0.0 << 300.0 << 0.0 << rect << rect;
    QTest::newRow("rect mouth") << 1 << 0.0 << 200.0 << 100.0 << 0.0 << 400.0 << 100.0 << rect
                                << 2 * rect / std::sqrt(2.0);
    QTest::newRow("rect negative")
        << 1 << 0.0 << -200.0 << 100.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestLine::geometry() {
    QFETCH(int, shape);
    QFETCH(double, d);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, md);
    QFETCH(double, mw);
    QFETCH(double, mh);
    QFETCH(double, throat);
    QFETCH(double, mouth);
    BoxModel m;
    m.lineShape = shape;
    m.lineDiameter_mm = d;
    m.lineWidth_mm = w;
    m.lineHeight_mm = h;
    m.lineMouthDiameter_mm = md;
    m.lineMouthWidth_mm = mw;
    m.lineMouthHeight_mm = mh;
    QVERIFY(std::abs(pp::lineThroatDiameter_m(m) - throat) < 1e-12);
    QVERIFY(std::abs(pp::lineMouthDiameter_m(m) - mouth) < 1e-12);
}

// A closed uniform duct driven at one end has the input impedance Zc·coth(γL), so
// cone = BL·Sd / (Re·(Zm + Sd²·Zc·coth γL) + BL²). Far below its first resonance that is a sealed
// box of volume S·L, Cab = S·L/(ρc²); the wall loss adds αw/k ≈ 1.9 % at 3 Hz.
void TestLine::closedLineIsASealedBoxAtLowFrequency() {
    BoxModel m = lineModel();
    m.lineClosedEnd = 1;
    const double mms = 0.05, sd = 0.05;
    const double cms = 1 / (4 * kPi * kPi * 30 * 30 * mms);
    const double rms = 2 * kPi * 30 * mms / 5;
    for (double f : {3.0, 45.0, 160.0}) {
        const double w = 2 * kPi * f;
        const cd zm(rms, w * mms - 1 / (w * cms));
        const Abcd seg = segment(f, 0.05, 1.2, 0);
        const cd zmt = zm + sd * sd * (seg.a / seg.c); // A/C = Zc·coth γL
        const cd want = m.BL * sd / (m.Re * zmt + m.BL * m.BL);
        const pp::LineResult r = pp::lineSolve(m, f);
        QVERIFY2(relErr(r.cone, want) < 1e-9, qPrintable(QString::number(relErr(r.cone, want))));
        QVERIFY(std::abs(r.zMag / std::abs(m.Re + m.BL * m.BL / zmt) - 1) < 1e-9);
    }
    const double f = 3, w = 2 * kPi * f;
    const double cab = kPi * 0.05 * 0.05 * 1.2 / (1.2 * 344 * 344);
    const cd zmt = cd(rms, w * mms - 1 / (w * cms)) + sd * sd / (cd(0, 1) * w * cab);
    const cd lumped = m.BL * sd / (m.Re * zmt + m.BL * m.BL);
    QVERIFY(relErr(pp::lineSolve(m, f).cone, lumped) < 0.03);
}

void TestLine::closedEndHasNoMouthFlow() {
    BoxModel m = taperedStuffed();
    m.lineClosedEnd = 1;
    for (double f : {10.0, 60.0, 400.0}) {
        const pp::LineResult r = pp::lineSolve(m, f);
        QCOMPARE(r.mouth, cd(0));
        QVERIFY(std::abs(r.cone) > 0);
        QCOMPARE(pp::lineDuct(m, f).mouthRatio, cd(0));
    }
}

void TestLine::driverOffsetIsClamped() {
    BoxModel at45 = taperedStuffed();
    at45.lineDriverOffset_pct = 45;
    BoxModel at60 = at45;
    at60.lineDriverOffset_pct = 60;
    QCOMPARE(pp::lineDuct(at60, 70).zIn, pp::lineDuct(at45, 70).zIn);

    // Below 0 the closed stub disappears: zIn is the duct towards the mouth alone,
    // (A·Zr + B)/(C·Zr + D) with the piston radiation Zr = Z0·((ka)²/4 + j·0.6133·ka).
    BoxModel neg = lineModel();
    neg.lineDriverOffset_pct = -10;
    const double f = 70, a = 0.05, k = 2 * kPi * f / 344;
    const double z0 = 1.2 * 344 / (kPi * a * a);
    const cd zr = z0 * cd(k * a * k * a / 4, 0.6133 * k * a);
    const Abcd t = cascade(neg, f, 0, 1);
    const pp::LineDuct d = pp::lineDuct(neg, f);
    QVERIFY(relErr(d.zIn, (t.a * zr + t.b) / (t.c * zr + t.d)) < 1e-9);
    QVERIFY(relErr(d.mouthRatio, 1.0 / (t.c * zr + t.d)) < 1e-9);
}

// Two equal drivers at the ends of a closed uniform line, coils in parallel (R = Re,
// G = BL²/Re). In phase the midplane is a rigid wall, so each cone sees a closed duct of half the
// length: q = (BL/Re) / (Zm + G + Sd²·Zc·coth(γL/2)); cone = Sd·q and mouth = −Sd·q. Reversed,
// the midplane is a pressure node and the duct term becomes Zc·tanh(γL/2), with mouth = +Sd·q.
void TestLine::dualLineSharesItsVolume() {
    BoxModel m = lineModel();
    m.lineDualDriver = 1;
    m.wiringMode = 1;
    const double mms = 0.05, sd = 0.05;
    const double cms = 1 / (4 * kPi * kPi * 30 * 30 * mms);
    const double rms = 2 * kPi * 30 * mms / 5;
    const double g = m.BL * m.BL / m.Re;
    for (double f : {2.0, 60.0, 200.0}) {
        const double w = 2 * kPi * f;
        const cd zm(rms, w * mms - 1 / (w * cms));
        const Abcd half = segment(f, 0.05, 0.6, 0);
        const cd zCoth = half.a / half.c; // Zc·coth(γL/2)
        const cd zTanh = half.b / half.a; // Zc·tanh(γL/2)

        const cd q = (m.BL / m.Re) / (zm + g + sd * sd * zCoth);
        const pp::LineResult r = pp::lineSolve(m, f);
        QVERIFY2(relErr(r.cone, sd * q) < 1e-8,
                 qPrintable(QString::number(relErr(r.cone, sd * q))));
        QVERIFY(relErr(r.mouth, -sd * q) < 1e-8);
        // Both coils in parallel: Z = (Re + BL²/(Zm + Sd²·Zc·coth(γL/2)))/2.
        const cd zEach = m.Re + m.BL * m.BL / (zm + sd * sd * zCoth);
        QVERIFY(std::abs(r.zMag / std::abs(zEach / 2.0) - 1) < 1e-8);
        // The mouth field is minus the second driver's flow, so cone − mouth sums both.
        QVERIFY(relErr(r.cone - r.mouth, 2.0 * sd * q) < 1e-8);

        BoxModel flip = m;
        flip.lineDualFlip = 1;
        const cd qf = (m.BL / m.Re) / (zm + g + sd * sd * zTanh);
        const pp::LineResult rf = pp::lineSolve(flip, f);
        QVERIFY(relErr(rf.cone, sd * qf) < 1e-8);
        QVERIFY(relErr(rf.mouth, sd * qf) < 1e-8);
    }
    // Far below c/(2L) in phase, the pair shares one sealed volume S·L, half for each cone.
    const double f = 2, w = 2 * kPi * f;
    const double cab = kPi * 0.05 * 0.05 * 1.2 / (1.2 * 344 * 344);
    const cd q = (m.BL / m.Re) /
                 (cd(rms, w * mms - 1 / (w * cms)) + g + 2.0 * sd * sd / (cd(0, 1) * w * cab));
    QVERIFY(relErr(pp::lineSolve(m, f).cone, sd * q) < 0.03);
}

void TestLine::dualLineFarDriverHasNoStub() {
    BoxModel m = lineModel();
    m.lineDualDriver = 1;
    m.lineDriverOffset_pct = 10;
    m.lineDriver2Offset_pct = 0;
    BoxModel beyond = m;
    beyond.lineDriver2Offset_pct = -20; // taken as 0: the second driver on the far end
    const pp::LineResult a = pp::lineSolve(m, 80);
    const pp::LineResult b = pp::lineSolve(beyond, 80);
    QCOMPARE(a.cone, b.cone);
    QCOMPARE(a.zMag, b.zMag);
    // numDrivers does not enter a dual line.
    BoxModel four = m;
    four.numDrivers = 4;
    QCOMPARE(pp::lineSolve(four, 80).cone, a.cone);
}

void TestLine::missingDataGivesZeros() {
    BoxModel m = lineModel();
    m.lineDiameter_mm = 0;
    for (int dual : {0, 1}) {
        m.lineDualDriver = dual;
        const pp::LineResult r = pp::lineSolve(m, 50);
        QCOMPARE(r.cone, cd(0));
        QCOMPARE(r.mouth, cd(0));
        QCOMPARE(r.zMag, m.Re);
    }
    QCOMPARE(pp::lineDuct(m, 50).zIn, cd(0));
    const Abcd id = cascade(m, 50, 0, 1);
    QCOMPARE(id.a, cd(1));
    QCOMPARE(id.b, cd(0));
    QCOMPARE(id.c, cd(0));
    QCOMPARE(id.d, cd(1));
}

// Open uniform line: f = c/(4·(L + 0.6133·r)), with the end correction on the bore radius.
void TestLine::quarterWave() {
    const BoxModel m = lineModel();
    const double want = 344 / (4 * (1.20 + 0.6133 * 0.05)); // 69.88 Hz
    QVERIFY(std::abs(pp::lineEmptyQuarterWave(m) - want) < 1e-9);
    QVERIFY(std::abs(want - 69.9) < 0.05);
    const double saved = pp::g_C;
    pp::g_C = 343.28;
    QVERIFY(std::abs(pp::lineEmptyQuarterWave(m) - 343.28 / (4 * (1.20 + 0.6133 * 0.05))) < 1e-9);
    pp::g_C = saved;
    BoxModel none = m;
    none.lineLength_cm = 0;
    QCOMPARE(pp::lineEmptyQuarterWave(none), 0.0);
    none = m;
    none.lineDiameter_mm = -100;
    QCOMPARE(pp::lineEmptyQuarterWave(none), 0.0);
}

// The driver at the closed end of an open pipe sees jZc·tan(k(L + Δ)): a peak at the quarter wave.
void TestLine::firstPeakOfUniformLine() {
    const BoxModel m = lineModel();
    const pp::LinePeak p = pp::lineFirstPeak(m, 10, 200);
    QVERIFY2(std::abs(p.freq / pp::lineEmptyQuarterWave(m) - 1) < 2e-3,
             qPrintable(QString::number(p.freq)));
    QVERIFY(p.ratio > 10);
}

void TestLine::noPeakInRange() {
    const BoxModel m = lineModel();
    const pp::LinePeak p = pp::lineFirstPeak(m, 5, 40); // |zIn| rises all the way to 69.9 Hz
    QCOMPARE(p.freq, 0.0);
    QCOMPARE(p.ratio, 0.0);
    QCOMPARE(pp::lineFirstPeak(m, 0, 100).freq, 0.0);
}

void TestLine::scanEndsAtTheTwoHundredthStep_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("found");
    // fHi = fq·q^position with q = (fHi/fLo)^0.005: the last scan point f200 = fHi and the one
    // before it, fHi/q, straddle the peak at fq.
    QTest::newRow("peak nearer the 199th point: found") << 0.85 << true;
    QTest::newRow("peak nearer the 200th point: still rising at fHi") << 0.15 << false;
}

// The scan takes 200 logarithmic steps from fLo to fHi and no more: a peak is seen only when the
// point after the highest one is lower, so with the last point (fHi) still above the one before
// it the search ends without a peak, although the maximum lies between them.
void TestLine::scanEndsAtTheTwoHundredthStep() {
    QFETCH(double, position);
    QFETCH(bool, found);
    const BoxModel m = lineModel();
    const double fq = 344 / (4 * (1.20 + 0.6133 * 0.05)); // the uniform line's peak, 69.88 Hz
    double fHi = fq;
    for (int i = 0; i < 5; ++i)
        fHi = fq * std::pow(std::pow(fHi / 10, 0.005), position);
    const pp::LinePeak p = pp::lineFirstPeak(m, 10, fHi);
    if (found) {
        QVERIFY2(std::abs(p.freq / fq - 1) < 1e-4, qPrintable(QString::number(p.freq)));
        QVERIFY(p.ratio > 10);
    } else {
        QCOMPARE(p.freq, 0.0);
        QCOMPARE(p.ratio, 0.0);
    }
}

void TestLine::tuning_data() {
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("dual");
    QTest::addColumn<double>("length_cm");
    QTest::addColumn<double>("want");
    QTest::newRow("open") << 0 << 0 << 120.0 << 344 / (4 * (1.20 + 0.6133 * 0.05));
    QTest::newRow("dual: closed both ends, c/(2L)") << 0 << 1 << 120.0 << 344 / 2.4;
    QTest::newRow("closed") << 1 << 0 << 120.0 << 0.0;
    QTest::newRow("no length") << 0 << 1 << 0.0 << 0.0;
}

void TestLine::tuning() {
    QFETCH(int, closed);
    QFETCH(int, dual);
    QFETCH(double, length_cm);
    QFETCH(double, want);
    BoxModel m = lineModel();
    m.lineClosedEnd = closed;
    m.lineDualDriver = dual;
    m.lineLength_cm = length_cm;
    QVERIFY(std::abs(pp::lineTuning(m) - want) < 1e-9);
}

void TestLine::taperedEstimateIgnoresStuffing() {
    BoxModel empty = lineModel();
    empty.lineMouthDiameter_mm = 200;
    BoxModel stuffed = empty;
    stuffed.lineStuffing_kgm3 = 5;
    const double f = pp::lineEmptyQuarterWave(empty);
    // A line widening towards the mouth resonates above the straight pipe's quarter wave.
    QVERIFY(f > 344 / (4 * (1.20 + 0.6133 * 0.05)) * 1.1);
    QCOMPARE(pp::lineEmptyQuarterWave(stuffed), f);
    // It is the first peak of the duct between 0.02 and 2.5 times the straight pipe's estimate.
    const double straight = 344 / (4 * (1.20 + 0.6133 * 0.05));
    QVERIFY(std::abs(pp::lineFirstPeak(empty, 0.02 * straight, 2.5 * straight).freq - f) < 1e-9);
    // The stuffed tuning searches the stuffed duct: its peak moves down.
    const double tuned = pp::lineTuning(stuffed);
    QVERIFY(tuned > 0.5 * f && tuned < f);
}

void TestLine::heavyStuffingDampsTuningAway() {
    BoxModel m = taperedStuffed();
    m.lineStuffing_kgm3 = 40;
    const double f = pp::lineEmptyQuarterWave(m);
    const pp::LinePeak p = pp::lineFirstPeak(m, 0.02 * f, 1.2 * f);
    QVERIFY(p.freq == 0 || p.ratio < std::sqrt(2.0));
    QCOMPARE(pp::lineTuning(m), 0.0);
}

void TestLine::stuffedTuningNeedsAProminentPeak_data() {
    QTest::addColumn<double>("stuffing");
    QTest::addColumn<bool>("prominent");
    QTest::newRow("8 kg/m³: peak well above the minimum before it") << 8.0 << true;
    QTest::newRow("12 kg/m³: a peak, but less than √2 above the minimum") << 12.0 << false;
}

// The stuffed tuning is the first peak of the stuffed duct between 0.02 and 1.2 times the empty
// estimate, taken only when it stands at least √2 above the smallest |zIn| before it.
void TestLine::stuffedTuningNeedsAProminentPeak() {
    QFETCH(double, stuffing);
    QFETCH(bool, prominent);
    BoxModel m = taperedStuffed();
    m.lineStuffing_kgm3 = stuffing;
    const double f = pp::lineEmptyQuarterWave(m);
    const pp::LinePeak p = pp::lineFirstPeak(m, 0.02 * f, 1.2 * f);
    QVERIFY(p.freq > 0.02 * f && p.freq < 1.2 * f); // a peak is there in both cases
    QCOMPARE(p.ratio >= std::sqrt(2.0), prominent);
    QVERIFY(p.ratio > 1);
    QCOMPARE(pp::lineTuning(m), prominent ? p.freq : 0.0);
}

void TestLine::robustOnBadModels_data() {
    QTest::addColumn<BoxModel>("model");
    BoxModel zero;
    zero.encType = 5;
    for (double* v : {&zero.lineLength_cm, &zero.lineDiameter_mm, &zero.lineWidth_mm,
                      &zero.lineHeight_mm, &zero.volumeL, &zero.fb, &zero.QL})
        *v = 0;
    zero.numDrivers = 0;
    QTest::newRow("all zero") << zero;
    BoxModel zeroDual = zero;
    zeroDual.lineDualDriver = 1;
    QTest::newRow("all zero dual") << zeroDual;
    BoxModel noBore = taperedStuffed();
    noBore.lineDiameter_mm = 0;
    QTest::newRow("bore 0") << noBore;
    BoxModel negative = taperedStuffed();
    negative.lineLength_cm = -120;
    negative.lineMouthDiameter_mm = -50;
    negative.lineStuffing_kgm3 = -3;
    QTest::newRow("negative sizes") << negative;
    BoxModel rectNeg = taperedStuffed();
    rectNeg.lineShape = 1;
    rectNeg.lineWidth_mm = -200;
    rectNeg.lineMouthWidth_mm = 300;
    rectNeg.lineMouthHeight_mm = 100;
    QTest::newRow("rect negative bore") << rectNeg;
    BoxModel noDrivers = taperedStuffed();
    noDrivers.numDrivers = 0;
    QTest::newRow("no drivers") << noDrivers;
    BoxModel dual = taperedStuffed();
    dual.lineDualDriver = 1;
    dual.lineDriver2Offset_pct = 80;
    QTest::newRow("dual") << dual;
    BoxModel narrow = taperedStuffed();
    narrow.lineDiameter_mm = 1e-3; // a micron bore: the wall loss runs beyond the double range
    narrow.lineMouthDiameter_mm = 0;
    QTest::newRow("micron bore") << narrow;
}

void TestLine::robustOnBadModels() {
    QFETCH(BoxModel, model);
    for (double f : {0.0, -3.0, 1e-9, 50.0, 1e6, std::nan("")}) {
        QVERIFY2(finite(pp::lineSolve(model, f)), qPrintable(QString::number(f)));
        QVERIFY(finite(pp::lineDualSolve(model, f)));
        const pp::LineDuct d = pp::lineDuct(model, f);
        QVERIFY(std::isfinite(std::abs(d.zIn)) && std::isfinite(std::abs(d.mouthRatio)));
        const Abcd r = cascade(model, f, 0, 1);
        QVERIFY(std::isfinite(std::abs(r.a)) && std::isfinite(std::abs(r.b)) &&
                std::isfinite(std::abs(r.c)) && std::isfinite(std::abs(r.d)));
    }
    QVERIFY(std::isfinite(pp::lineEmptyQuarterWave(model)));
    QVERIFY(std::isfinite(pp::lineTuning(model)));
    const pp::LinePeak p = pp::lineFirstPeak(model, 10, 1000);
    QVERIFY(std::isfinite(p.freq) && std::isfinite(p.ratio));
}

QTEST_GUILESS_MAIN(TestLine)
#include "tst_tline.moc"
