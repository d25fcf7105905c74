#include "levelranges.h"
#include "plotmath.h"

#include <QtTest>

#include <cmath>
#include <limits>

using levelrange::Bounds;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

std::optional<Bounds> bounds(double lo, double hi) {
    if (std::isnan(lo) || std::isnan(hi)) return std::nullopt;
    return Bounds{lo, hi};
}

std::optional<double> opt(double v) {
    return std::isnan(v) ? std::nullopt : std::optional<double>(v);
}

} // namespace

class TestLevelRanges : public QObject {
    Q_OBJECT

private slots:
    void response_data();
    void response();
    void responseMemory();
    void linearAxes_data();
    void linearAxes();
    void maxSpl_data();
    void maxSpl();
    void ampLoad_data();
    void ampLoad();
    void corrections_data();
    void corrections();
    void sharedGridPoints();
};

void TestLevelRanges::response_data() {
    QTest::addColumn<double>("lastLo");
    QTest::addColumn<double>("lastHi");
    QTest::addColumn<double>("quietest");
    QTest::addColumn<double>("loudest");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");

    // hi = 5·⌈(93.2 + 10)/5⌉ = 105; w = 93.2 − 55 = 38.2; lo = 10·⌊33.2/10⌋ = 30.
    QTest::newRow("fresh 20..93.2") << kNone << kNone << 20.0 << 93.2 << 30.0 << 105.0 << 5.0;
    // Rule alone: 20..100; both ends held by the remembered 30..105.
    QTest::newRow("held 33..89") << 30.0 << 105.0 << 33.0 << 89.0 << 30.0 << 105.0 << 5.0;
    // 105 < 106: the top moves to 5·⌈116/5⌉ = 120; w = 51 ≥ 30, lo 40 > 35: the bottom moves.
    QTest::newRow("top breaks 106") << 30.0 << 105.0 << 40.0 << 106.0 << 40.0 << 120.0 << 5.0;
    // Rule 90..105; top held at 95; bottom 90 stays; span 5 widened to 10.
    QTest::newRow("flat 95 under 40..95") << 40.0 << 95.0 << 95.0 << 95.0 << 90.0 << 100.0 << 2.0;
    // Quietest far below: the bottom follows the loudest point, w = 96 − 55 = 41.
    QTest::newRow("spread -10..96") << kNone << kNone << -10.0 << 96.0 << 30.0 << 110.0 << 5.0;
    QTest::newRow("flat fresh 80") << kNone << kNone << 80.0 << 80.0 << 70.0 << 90.0 << 2.0;
}

void TestLevelRanges::response() {
    QFETCH(double, lastLo);
    QFETCH(double, lastHi);
    QFETCH(double, quietest);
    QFETCH(double, loudest);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    levelrange::Memory memory{opt(lastLo), opt(lastHi)};
    const levelrange::Axis a =
        levelrange::response(Bounds{quietest, loudest}, true, std::nullopt, memory);
    QCOMPARE(a.lo, lo);
    QCOMPARE(a.hi, hi);
    QCOMPARE(a.step, step);
    QCOMPARE(memory.lo, std::optional<double>(lo));
    QCOMPARE(memory.hi, std::optional<double>(hi));
}

void TestLevelRanges::responseMemory() {
    levelrange::Memory memory;
    // No usable model: 60..110, remembered, so the next paint holds against it.
    levelrange::Axis a = levelrange::response(std::nullopt, false, std::nullopt, memory);
    QCOMPARE(a.lo, 60.0);
    QCOMPARE(a.hi, 110.0);
    QCOMPARE(a.step, 5.0);
    QCOMPARE(memory.hi, std::optional<double>(110));
    // Curves at 62..98: the rule gives 50..110; 60 is held (w = 62 ≥ 60, 50 ≤ 65).
    a = levelrange::response(Bounds{62, 98}, true, std::nullopt, memory);
    QCOMPARE(a.lo, 60.0);
    QCOMPARE(a.hi, 110.0);

    // A model with data whose every point was cut: the empty-list range, not unset extremes.
    memory = {30.0, 105.0};
    a = levelrange::response(std::nullopt, true, std::nullopt, memory);
    QCOMPARE(a.lo, 60.0);
    QCOMPARE(a.hi, 110.0);
    QCOMPARE(memory.lo, std::optional<double>(60));

    // Locked with data: the lock, the memory untouched; locked without data: memory forgotten.
    memory = {30.0, 105.0};
    a = levelrange::response(Bounds{0, 120}, true, Bounds{50, 80}, memory);
    QCOMPARE(a.lo, 50.0);
    QCOMPARE(a.hi, 80.0);
    QCOMPARE(a.step, 5.0);
    QCOMPARE(memory.lo, std::optional<double>(30));
    a = levelrange::response(std::nullopt, false, Bounds{50, 80}, memory);
    QCOMPARE(a.hi, 80.0);
    QVERIFY(!memory.lo && !memory.hi);

    // A lock with its top not above its bottom is no lock: the automatic range applies.
    a = levelrange::response(Bounds{20, 93.2}, true, Bounds{90, 90}, memory);
    QCOMPARE(a.lo, 30.0);
    QCOMPARE(a.hi, 105.0);
}

void TestLevelRanges::linearAxes_data() {
    QTest::addColumn<QString>("plot");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("lockLo");
    QTest::addColumn<double>("lockHi");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");

    // Group delay: a = 1.15·G, step a/5 rounded up to one digit, top the next whole step.
    QTest::newRow("delay 40 ms") << "gd" << 40.0 << kNone << kNone << 0.0 << 50.0 << 10.0;
    QTest::newRow("delay 10 ms") << "gd" << 10.0 << kNone << kNone << 0.0 << 12.0 << 3.0;
    QTest::newRow("delay locked 0..3") << "gd" << 40.0 << 0.0 << 3.0 << 0.0 << 3.0 << 0.6;
    QTest::newRow("delay bad lock") << "gd" << 10.0 << 3.0 << 3.0 << 0.0 << 12.0 << 3.0;
    // Excursion: top0 = ⌈1.15·maxX⌉ whole mm first.
    QTest::newRow("excursion 10 mm") << "exc" << 10.0 << kNone << kNone << 0.0 << 12.0 << 3.0;
    QTest::newRow("excursion Xmax 12") << "exc" << 12.0 << kNone << kNone << 0.0 << 15.0 << 3.0;
    QTest::newRow("excursion empty") << "exc" << 1.0 << kNone << kNone << 0.0 << 2.0 << 0.4;
    QTest::newRow("excursion locked 0..7") << "exc" << 3.0 << 0.0 << 7.0 << 0.0 << 7.0 << 2.0;
    QTest::newRow("excursion 20 mm") << "exc" << 20.0 << kNone << kNone << 0.0 << 25.0 << 5.0;
    // Port air speed: t = 1.15·maxV, no whole-unit rounding first.
    QTest::newRow("port 30 m/s") << "pv" << 30.0 << kNone << kNone << 0.0 << 35.0 << 7.0;
    QTest::newRow("port empty") << "pv" << 1.0 << kNone << kNone << 0.0 << 1.2 << 0.3;
    QTest::newRow("port locked 5..25") << "pv" << 30.0 << 5.0 << 25.0 << 5.0 << 25.0 << 4.0;
}

void TestLevelRanges::linearAxes() {
    QFETCH(QString, plot);
    QFETCH(double, largest);
    QFETCH(double, lockLo);
    QFETCH(double, lockHi);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    const std::optional<Bounds> lock = bounds(lockLo, lockHi);
    const levelrange::Axis a = plot == "gd"    ? levelrange::groupDelay(largest, lock)
                               : plot == "exc" ? levelrange::excursion(largest, lock)
                                               : levelrange::portSpeed(largest, lock);
    QCOMPARE(a.lo, lo);
    QVERIFY2(std::abs(a.hi - hi) < 1e-9, qPrintable(QString::number(a.hi, 'g', 17)));
    QVERIFY2(std::abs(a.step - step) < 1e-9, qPrintable(QString::number(a.step, 'g', 17)));
}

void TestLevelRanges::maxSpl_data() {
    QTest::addColumn<double>("quietest");
    QTest::addColumn<double>("loudest");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");
    QTest::newRow("88.4..117.2") << 88.4 << 117.2 << 85.0 << 125.0 << 5.0;
    QTest::newRow("flat 100..101") << 100.0 << 101.0 << 95.0 << 105.0 << 2.0;
    QTest::newRow("no curve") << kNone << kNone << 75.0 << 125.0 << 5.0;
    QTest::newRow("tight 100..100.5") << 100.0 << 100.5 << 95.0 << 105.0 << 2.0;
    QTest::newRow("very wide 10..130") << 10.0 << 130.0 << 5.0 << 135.0 << 10.0;
}

void TestLevelRanges::maxSpl() {
    QFETCH(double, quietest);
    QFETCH(double, loudest);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    const levelrange::Axis a = levelrange::maxSpl(bounds(quietest, loudest), std::nullopt);
    QCOMPARE(a.lo, lo);
    QCOMPARE(a.hi, hi);
    QCOMPARE(a.step, step);
    const levelrange::Axis locked = levelrange::maxSpl(bounds(quietest, loudest), Bounds{60, 90});
    QCOMPARE(locked.lo, 60.0);
    QCOMPARE(locked.hi, 90.0);
    QCOMPARE(locked.step, 5.0);
}

void TestLevelRanges::ampLoad_data() {
    QTest::addColumn<double>("maxV");
    QTest::addColumn<double>("maxI");
    QTest::addColumn<double>("maxZ");
    QTest::addColumn<double>("vTop");
    QTest::addColumn<double>("iTop");
    QTest::addColumn<double>("zTop");
    QTest::addColumn<double>("vStep");
    QTest::addColumn<double>("iStep");
    QTest::addColumn<double>("zStep");
    // The starting maxima give the smallest tops: 10 V, 0.75 A, 15 Ω.
    QTest::newRow("minimum") << 5.0 << 0.5 << 10.0 << 10.0 << 0.75 << 15.0 << 2.0 << 0.1 << 2.0;
    // 1.1·28.3 = 31.13 → 35 V; 1.1·3.54 = 3.894 → 4 A; 1.1·62 = 68.2 → 70 Ω.
    QTest::newRow("100 W into 8") << 28.3 << 3.54 << 62.0 << 35.0 << 4.0 << 70.0 << 5.0 << 0.5
                                  << 10.0;
    // 220 V: above 200 the step is the smallest 1-2-5 value not below a tenth of the top, 50.
    QTest::newRow("very loud") << 200.0 << 9.0 << 150.0 << 220.0 << 10.0 << 165.0 << 50.0 << 2.0
                               << 25.0;
}

void TestLevelRanges::ampLoad() {
    QFETCH(double, maxV);
    QFETCH(double, maxI);
    QFETCH(double, maxZ);
    QFETCH(double, vTop);
    QFETCH(double, iTop);
    QFETCH(double, zTop);
    QFETCH(double, vStep);
    QFETCH(double, iStep);
    QFETCH(double, zStep);
    QCOMPARE(levelrange::voltageTop(maxV), vTop);
    QCOMPARE(levelrange::currentTop(maxI), iTop);
    QCOMPARE(levelrange::impedanceTop(maxZ), zTop);
    QCOMPARE(levelrange::leftStep(vTop, false), vStep);
    QCOMPARE(levelrange::currentStep(iTop), iStep);
    QCOMPARE(levelrange::impedanceStep(zTop), zStep);
    // In impedance-only mode the left axis carries ohms: steps of 25 above 100.
    QCOMPARE(levelrange::leftStep(165, true), 25.0);
    QCOMPARE(levelrange::leftStep(165, false), 10.0);
    QCOMPARE(levelrange::leftStep(1500, false), 200.0);
}

void TestLevelRanges::corrections_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("filterDb");
    // A Butterworth high-pass is −3.01 dB at its corner, falling 12 or 24 dB per octave.
    // Order 2 an octave down: x = 1/2, |H|² = x⁴/((1 − x²)² + 2x²) = 0.0625/1.0625.
    QTest::newRow("2 at corner") << 2 << 20.0 << -3.0103;
    QTest::newRow("2 octave below") << 2 << 10.0 << 10 * std::log10(0.0625 / 1.0625);
    QTest::newRow("3 as 2") << 3 << 10.0 << 10 * std::log10(0.0625 / 1.0625);
    QTest::newRow("4 at corner") << 4 << 20.0 << -3.0103;
    // Order 4: |H|² = x⁸/(1 + x⁸) for a Butterworth of order 4.
    QTest::newRow("4 octave below")
        << 4 << 10.0 << 10 * std::log10(std::pow(0.5, 8) / (1 + std::pow(0.5, 8)));
    QTest::newRow("off") << 0 << 5.0 << 0.0;
}

void TestLevelRanges::corrections() {
    QFETCH(int, order);
    QFETCH(double, f);
    QFETCH(double, filterDb);
    QVERIFY(std::abs(plotmath::hpfLevelDb(order, 20, f) - filterDb) < 1e-3);
    QVERIFY(std::abs(10 * std::log10(plotmath::hpfGain2(order, 20, f)) - filterDb) < 1e-3);

    // Cabin gain 10 dB at 40 Hz, Q 0.7: (10 + √104)/2 ≈ 10.1 dB far below, → 0 far above.
    QVERIFY(std::abs(plotmath::cabinBoostDb(40, 0.7, 10, 1) - (10 + std::sqrt(104.0)) / 2) < 1e-3);
    QVERIFY(plotmath::cabinBoostDb(40, 0.7, 10, 2000) > 0);
    // s ≈ 10 − 68 dB at 2 kHz: K ≈ −1/s ≈ 0.017.
    QVERIFY(plotmath::cabinBoostDb(40, 0.7, 10, 2000) < 0.02);
    // The meeting point of the resonance curve and 0 dB gives 1 dB.
    QCOMPARE(plotmath::cabinBoostDb(0, 0, 0, 50), 1.0);
    QCOMPARE(plotmath::cabinBoostDb(40, 0.7, 10, 0), 0.0);
}

void TestLevelRanges::sharedGridPoints() {
    // Point 3k of 301 and point 5k of 501 are one frequency, bit for bit, on any range.
    const double l0 = std::log10(13.0), l1 = std::log10(760.0);
    int shared = 0;
    for (int i = 0; i < 301; ++i) {
        const int j = plotmath::sharedIndex(i, 301, 501);
        if (j < 0) continue;
        ++shared;
        QCOMPARE(plotmath::logPoint(l0, l1, i, 301), plotmath::logPoint(l0, l1, j, 501));
    }
    QCOMPARE(shared, 101);
    QCOMPARE(plotmath::sharedIndex(80, 81, 501), 500);
    QCOMPARE(plotmath::sharedIndex(1, 81, 501), -1);
    QCOMPARE(plotmath::logPoint(1, 3, 500, 501), 1000.0);
}

QTEST_GUILESS_MAIN(TestLevelRanges)
#include "tst_levelranges.moc"
