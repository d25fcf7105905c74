/*
 * Checks the axis arithmetic of axisscale as plain numbers: tick lists, logarithmic frequency
 * mapping, wheel zoom, dragging an axis end, and rounding an edited range. Most tests are table
 * driven: a function ending in _data fills rows, and the slot of the same name runs once per row
 * and compares the result with values worked out by hand. The remaining slots hold the extreme
 * inputs and single formulas. The tests share no state, so a row or slot can be added, dropped or
 * run alone without affecting the others.
 */
#include "axisscale.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace axisscale;

// Lets the test tables carry these enums as column types, which go through QVariant. The macro has
// to stand outside any namespace, hence the qualified names.
Q_DECLARE_METATYPE(axisscale::Kind)
Q_DECLARE_METATYPE(axisscale::DragMode)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The tolerance is absolute up to magnitude 1 and relative above it: with tol 1e-12, an expected
// 1000 may be off by 1e-9 and an expected 0 by 1e-12.
bool sameValues(const QList<double>& got, const QList<double>& want, double tol) {
    if (got.size() != want.size()) return false;
    for (qsizetype i = 0; i < got.size(); ++i)
        if (std::abs(got[i] - want[i]) > tol * std::max(1.0, std::abs(want[i]))) return false;
    return true;
}

// Formats a list for a failure message. number() prints six significant digits, so a value that
// misses by less than that looks right in the message.
QByteArray show(const QList<double>& v) {
    QByteArray s;
    for (double x : v)
        s += QByteArray::number(x) + ' ';
    return s;
}

// Each value is computed from k, so rounding errors do not add up along the list, and the 1e-9
// slack keeps the last value when k·step lands a hair above the end. The step must be positive, or
// the loop condition stays true.
QList<double> steps(double from, double to, double step) {
    QList<double> out;
    for (int k = 0; from + k * step <= to + 1e-9; ++k)
        out.append(from + k * step);
    return out;
}

} // namespace

class TestAxisScale : public QObject {
    Q_OBJECT
private slots:
    void linearTicks_data();
    void linearTicks();
    void hugeRangeTicks();
    void frequencyTicks_data();
    void frequencyTicks();
    void logMapping();
    void dragMode_data();
    void dragMode();
    void dragKeepsGrabbedValue_data();
    void dragKeepsGrabbedValue();
    void dragIsBoundedPastTheAxis();
    void settle_data();
    void settle();
};

void TestAxisScale::linearTicks_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("expected");

    QTest::newRow("quarters, both ends")
        << 0.0 << 1.0 << 0.25 << QList<double>{0, 0.25, 0.5, 0.75, 1};
    // The range holds 1001 multiples of the step, and the list keeps the lowest 200 of them, 0 to
    // 199.
    QTest::newRow("cut after 200") << 0.0 << 1000.0 << 1.0 << steps(0, 199, 1);
    QTest::newRow("reversed") << 5.0 << 4.0 << 1.0 << QList<double>{};
    QTest::newRow("zero step") << 0.0 << 10.0 << 0.0 << QList<double>{};
    QTest::newRow("negative step") << 0.0 << 10.0 << -1.0 << QList<double>{};
    QTest::newRow("NaN step") << 0.0 << 10.0 << kNaN << QList<double>{};
    QTest::newRow("NaN end") << kNaN << 10.0 << 1.0 << QList<double>{};
    QTest::newRow("infinite end") << 0.0 << kInf << 1.0 << QList<double>{};
    // Ticks are multiples of the step, not offsets from the lower end: the first multiple of 10
    // above 61.3 is 70 and the last below 108.9 is 100.
    QTest::newRow("ends off the grid") << 61.3 << 108.9 << 10.0 << QList<double>{70, 80, 90, 100};
    QTest::newRow("negative levels") << -12.0 << 3.0 << 5.0 << QList<double>{-10, -5, 0};
    // 0.1 + 0.1 + 0.1 > 0.3 in binary; k·step with the tolerance still reaches the end.
    QTest::newRow("tenths to the end") << 0.1 << 0.3 << 0.1 << QList<double>{0.1, 0.2, 0.3};
    // The tick at 1 lies 4e-7 above the end, less than a millionth of the step, and is still
    // listed.
    QTest::newRow("end within tolerance") << 0.0 << 0.9999996 << 0.5 << QList<double>{0, 0.5, 1};
}

void TestAxisScale::linearTicks() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    QFETCH(QList<double>, expected);
    const QList<double> got = ticks(lo, hi, step);
    QVERIFY2(sameValues(got, expected, 1e-12), show(got).constData());
}

void TestAxisScale::hugeRangeTicks() {
    // A corrupt lock of ±1e12 at step 1: the counter starts at -1e12, far past a 32-bit int,
    // and the list still stops at 200.
    QList<double> t = ticks(-1e12, 1e12, 1);
    QCOMPARE(t.size(), 200);
    QCOMPARE(t.first(), -1e12);
    QCOMPARE(t.last(), -1e12 + 199);
    // Beyond 2^53 the counter cannot step by 1 any more: no value is listed twice.
    t = ticks(1e17, 2e17, 1);
    QVERIFY(!t.isEmpty() && t.size() <= 200);
    // Doubles near 1e17 are 16 apart, so adding 1 gives the same number again. Requiring a strict
    // rise catches such repeats.
    for (qsizetype i = 1; i < t.size(); ++i)
        QVERIFY(t[i] > t[i - 1]);
    // lo/step overflowing to infinity gives nothing rather than an infinite tick, at either
    // end of the range.
    QVERIFY(ticks(1e300, 2e300, 1e-300).isEmpty());
    // Here both quotients overflow, lo/step to minus infinity and hi/step to plus infinity. An
    // empty list passes as well; only a non-finite tick fails.
    for (double lo : {-1e300, -1e308}) {
        t = ticks(lo, 1e300, 1e-10);
        for (double v : t)
            QVERIFY2(std::isfinite(v), qPrintable(QString::number(v)));
    }
}

// The ratio hi/lo picks the tick pattern: from 12 up the mantissas 1, 2, 3, 5, 7; from 3 to below
// 12 a denser set that adds 1.5 and the other whole digits; below 3 even steps. In the first two
// patterns a tick at the lower end itself is left out, while the even steps include it.
void TestAxisScale::frequencyTicks_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QList<double>>("expected");

    QTest::newRow("default 10 Hz - 1 kHz")
        << 10.0 << 1000.0 << QList<double>{20, 30, 50, 70, 100, 200, 300, 500, 700, 1000};
    QTest::newRow("ratio 10, dense mantissas")
        << 20.0 << 200.0 << QList<double>{30, 40, 50, 60, 70, 80, 90, 100, 150, 200};
    QTest::newRow("full edit range")
        << 5.0 << 2000.0
        << QList<double>{7, 10, 20, 30, 50, 70, 100, 200, 300, 500, 700, 1000, 2000};
    QTest::newRow("ratio 12 is wide") << 10.0 << 120.0 << QList<double>{20, 30, 50, 70, 100};
    QTest::newRow("ratio just below 12")
        << 10.0 << 119.0 << QList<double>{15, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    QTest::newRow("ratio 3 is not narrow") << 100.0 << 300.0 << QList<double>{150, 200, 300};
    // 1.02 · 99 = 100.98, so 100 itself is left out.
    QTest::newRow("2 % above the lower end is left out")
        << 99.0 << 990.0 << QList<double>{150, 200, 300, 400, 500, 600, 700, 800, 900};
    // 100 kHz and 200 kHz lie inside the range but would belong to the next decade, so the list
    // ends at 7 · 10 kHz.
    QTest::newRow("highest decade is 10 kHz")
        << 1000.0 << 200000.0
        << QList<double>{2000, 3000, 5000, 7000, 10000, 20000, 30000, 50000, 70000};
    // Ratio below 3: even steps of 1, 2 or 5 times a power of ten, about 8 of them.
    QTest::newRow("ratio 2.5, steps of 20") << 100.0 << 250.0 << steps(100, 240, 20);
    // Span 1000 / 8 = 125, so r = 1.25, which goes up to 2 and gives steps of 200.
    QTest::newRow("one octave at the top, steps of 200")
        << 1000.0 << 2000.0 << steps(1000, 2000, 200);
    // span 45 / 8 = 5.6: r = 5.6 > 5, so the step is 10.
    QTest::newRow("span 45, steps of 10") << 40.0 << 85.0 << steps(40, 80, 10);
    // span 8 / 8 = 1: r = 1, step 1.
    QTest::newRow("span 8, steps of 1") << 10.0 << 18.0 << steps(10, 18, 1);
}

void TestAxisScale::frequencyTicks() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QList<double>, expected);
    const QList<double> got = freqTicks(lo, hi);
    QVERIFY2(sameValues(got, expected, 1e-12), show(got).constData());
}

void TestAxisScale::logMapping() {
    // Even in log f: the middle of 10 Hz … 1 kHz is 100 Hz, a quarter of 20 Hz … 2 kHz is
    // 20·10^(2/4) Hz.
    QVERIFY(qAbs(freqAtFraction(kDefaultFreq_Hz, 0.5) - 100) < 1e-9);
    QVERIFY(qAbs(freqAtFraction({20, 2000}, 0.25) - 20 * std::sqrt(10.0)) < 1e-9);
    QVERIFY(qAbs(freqAtFraction({20, 2000}, 1) - 2000) < 1e-9);
    // 301 points over the default range: point 150 is 100 Hz, the ends are the ends.
    QVERIFY(qAbs(logSpaced(kDefaultFreq_Hz, 0, 301) - 10) < 1e-12);
    QVERIFY(qAbs(logSpaced(kDefaultFreq_Hz, 150, 301) - 100) < 1e-9);
    QVERIFY(qAbs(logSpaced(kDefaultFreq_Hz, 300, 301) - 1000) < 1e-9);
    // A single point has no interval to divide the range by; the lower end is expected, not NaN.
    QVERIFY(qAbs(logSpaced({13, 760}, 0, 1) - 13) < 1e-12);
    // Wheel zoom about the middle of log10 (1, 3) by 0.88.
    const Range z = zoomRange({1, 3}, 2, 0.88);
    // 2 − 0.88 = 1.12 and 2 + 0.88 = 2.88. The settle table starts from these same ends: 10^1.12 =
    // 13.2 Hz and 10^2.88 = 759 Hz settle to 13 and 760.
    QVERIFY(qAbs(z.lo - 1.12) < 1e-12 && qAbs(z.hi - 2.88) < 1e-12);
}

void TestAxisScale::dragMode_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("t");
    QTest::addColumn<DragMode>("mode");
    QTest::newRow("lower third") << Kind::Decibel << 0.2 << DragMode::Lower;
    QTest::newRow("middle third") << Kind::LogFrequency << 0.5 << DragMode::Pan;
    QTest::newRow("upper third") << Kind::Decibel << 0.8 << DragMode::Upper;
    // Both boundaries belong to the middle third, so the end modes need t strictly below 1/3 or
    // strictly above 2/3.
    QTest::newRow("exactly 1/3 pans") << Kind::Decibel << 1.0 / 3.0 << DragMode::Pan;
    QTest::newRow("exactly 2/3 pans") << Kind::Decibel << 2.0 / 3.0 << DragMode::Pan;
    // A linear axis ignores where it is grabbed; its lower end is never the one dragged.
    QTest::newRow("linear moves its top, low") << Kind::Linear << 0.1 << DragMode::Upper;
    QTest::newRow("linear moves its top, middle") << Kind::Linear << 0.5 << DragMode::Upper;
}

void TestAxisScale::dragMode() {
    QFETCH(Kind, kind);
    QFETCH(double, t);
    QFETCH(DragMode, mode);
    QCOMPARE(dragModeAt(kind, t), mode);
}

void TestAxisScale::dragKeepsGrabbedValue_data() {
    QTest::addColumn<DragMode>("mode");
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("t");
    QTest::newRow("lower end down") << DragMode::Lower << 0.2 << 0.1;
    QTest::newRow("lower end up") << DragMode::Lower << 0.3 << 0.5;
    QTest::newRow("pan up") << DragMode::Pan << 0.5 << 0.6;
    QTest::newRow("pan down") << DragMode::Pan << 0.4 << 0.1;
    QTest::newRow("upper end down") << DragMode::Upper << 0.9 << 0.8;
    QTest::newRow("upper end up") << DragMode::Upper << 0.7 << 0.95;
}

void TestAxisScale::dragKeepsGrabbedValue() {
    QFETCH(DragMode, mode);
    QFETCH(double, t0);
    QFETCH(double, t);
    // The value grabbed at t0 of the old range sits under the pointer at t of the new range.
    const Range start{60, 110};
    // For "lower end down" the grabbed value is 60 + 0.2 · 50 = 70. With the top held at 110 and
    // 70 now at t = 0.1, the span becomes 40 / 0.9 = 44.4 and the lower end 65.6.
    const double grabbed = start.lo + t0 * (start.hi - start.lo);
    const Range r = dragRange(start, mode, t0, t);
    QVERIFY(r.lo < r.hi);
    QVERIFY2(qAbs(r.lo + t * (r.hi - r.lo) - grabbed) < 1e-9,
             qPrintable(QStringLiteral("%1 … %2").arg(r.lo).arg(r.hi)));
    // An end drag must leave the opposite end where it was, and a pan must keep the span. The
    // grabbed-value check alone would accept other ranges through the same point.
    if (mode == DragMode::Lower) QCOMPARE(r.hi, start.hi);
    if (mode == DragMode::Upper) QCOMPARE(r.lo, start.lo);
    if (mode == DragMode::Pan) QVERIFY(qAbs((r.hi - r.lo) - (start.hi - start.lo)) < 1e-9);
}

void TestAxisScale::dragIsBoundedPastTheAxis() {
    // Pulling an end far past the other one never flips or blows up the range: the divisor
    // stops at 0.05, so the span grows at most S·m/0.05.
    const Range start{0, 10};
    Range r = dragRange(start, DragMode::Upper, 0.9, -5);
    QCOMPARE(r.lo, 0.0);
    // The pointer at −5 would make the divisor negative and flip the axis; held at 0.05 it gives a
    // top of 180.
    QVERIFY(qAbs(r.hi - 10 * 0.9 / 0.05) < 1e-9);
    r = dragRange(start, DragMode::Lower, 0.1, 7);
    QCOMPARE(r.hi, 10.0);
    // The mirror case: the share is measured from the top, 1 − 0.1 = 0.9, so the span is again 180
    // and the lower end −170.
    QVERIFY(qAbs(r.lo - (10 - 10 * 0.9 / 0.05)) < 1e-9);
    // A press at the very bottom of the upper-end mode still uses m = 0.15.
    r = dragRange(start, DragMode::Upper, 0.0, 0.15);
    // The pointer travels 0.15 from the press, so the divisor is 0.15 + 0.15 = 0.3 and the top
    // comes down to 5. With m = 0 the span would collapse to zero.
    QVERIFY(qAbs(r.hi - 10 * 0.15 / 0.3) < 1e-9);
}

void TestAxisScale::settle_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("wantLo");
    QTest::addColumn<double>("wantHi");

    QTest::newRow("dB rounded to whole") << Kind::Decibel << 61.4 << 108.6 << 61.0 << 109.0;
    QTest::newRow("dB halves away from zero") << Kind::Decibel << -2.5 << 10.5 << -3.0 << 11.0;
    // The ends round to 80 and 83 first; the minimum span of 6 is then made up at the top.
    QTest::newRow("dB span 3 becomes 6") << Kind::Decibel << 80.2 << 83.1 << 80.0 << 86.0;
    // A range past a limit is moved as a whole, so the span of 20 survives.
    QTest::newRow("dB above 200 shifts down") << Kind::Decibel << 190.0 << 210.0 << 180.0 << 200.0;
    QTest::newRow("dB below -60 shifts up") << Kind::Decibel << -70.0 << -50.0 << -60.0 << -40.0;
    QTest::newRow("dB span over 260") << Kind::Decibel << -100.0 << 300.0 << -60.0 << 200.0;
    // Both rules apply in turn: 198 to 199 widens to 198 to 204, then shifts down by 4 to end at
    // 200.
    QTest::newRow("dB narrow at the top") << Kind::Decibel << 198.0 << 199.0 << 194.0 << 200.0;

    // u = 10^(floor(log10 span) − 1): two significant digits of the span, lo kept.
    QTest::newRow("linear 13.7 to 14") << Kind::Linear << 0.0 << 13.7 << 0.0 << 14.0;
    QTest::newRow("linear 12.056 to 12") << Kind::Linear << 0.0 << 12.056 << 0.0 << 12.0;
    // The span 0.6234 has u = 0.01 and rounds to 0.62. Rounding the span rather than the upper end
    // keeps the result tied to lo.
    QTest::newRow("linear lo kept") << Kind::Linear << 2.5 << 3.1234 << 2.5 << 3.12;
    QTest::newRow("linear span at least 0.1") << Kind::Linear << 2.0 << 2.000001 << 2.0 << 2.1;
    QTest::newRow("linear span at most 1e5") << Kind::Linear << 0.0 << 1e9 << 0.0 << 1e5;
    // A reversed range has a negative span, which the minimum of 0.1 replaces, so lo stays and hi
    // ends up above it.
    QTest::newRow("linear reversed to 0.1") << Kind::Linear << 5.0 << 1.0 << 5.0 << 5.1;

    // Log ends in log10 Hz; results in Hz.
    QTest::newRow("wheel in at the middle") << Kind::LogFrequency << 1.12 << 2.88 << 13.0 << 760.0;
    // 1/0.88 = 1.136, so the ends are 10^0.864 = 7.3 Hz and 10^3.136 = 1369 Hz, rounded to 7 and
    // 1400.
    QTest::newRow("wheel out at the middle")
        << Kind::LogFrequency << 2 - 1 / 0.88 << 2 + 1 / 0.88 << 7.0 << 1400.0;
    // The rounding step grows with the frequency: 99.6 goes to the nearest 1 Hz, 999.4 to the
    // nearest 10 Hz.
    QTest::newRow("rounding by decade")
        << Kind::LogFrequency << std::log10(99.6) << std::log10(999.4) << 100.0 << 1000.0;
    QTest::newRow("100 Hz steps above 1 kHz")
        << Kind::LogFrequency << std::log10(20.0) << std::log10(1249.0) << 20.0 << 1200.0;
    QTest::newRow("clamped to 5 Hz - 2 kHz")
        << Kind::LogFrequency << 0.0 << std::log10(3000.0) << 5.0 << 2000.0;
    QTest::newRow("never under an octave")
        << Kind::LogFrequency << std::log10(300.0) << std::log10(450.0) << 300.0 << 600.0;
    // Doubling 1500 would pass the 2 kHz limit, so the octave is taken downwards from 2000
    // instead.
    QTest::newRow("an octave at the top")
        << Kind::LogFrequency << std::log10(1500.0) << std::log10(1800.0) << 1000.0 << 2000.0;
    QTest::newRow("both ends at 2 kHz") << Kind::LogFrequency << 4.0 << 5.0 << 1000.0 << 2000.0;
    // The top is exactly twice 990 and is not rounded again to a 100 Hz step, which would give
    // 2000.
    QTest::newRow("just under the top octave")
        << Kind::LogFrequency << std::log10(990.0) << std::log10(1100.0) << 990.0 << 1980.0;
}

void TestAxisScale::settle() {
    QFETCH(Kind, kind);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, wantLo);
    QFETCH(double, wantHi);
    const Range r = settleEdited({lo, hi}, kind);
    QVERIFY2(qAbs(r.lo - wantLo) < 1e-9 * std::max(1.0, qAbs(wantLo)) &&
                 qAbs(r.hi - wantHi) < 1e-9 * std::max(1.0, qAbs(wantHi)),
             qPrintable(QStringLiteral("%1 … %2").arg(r.lo).arg(r.hi)));
    // Holds for each row whatever its expected values: even reversed or collapsed input must
    // settle to a range with a positive span.
    QVERIFY(r.lo < r.hi);
}

// The tests only compute numbers, so they run without a GUI application or display. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAxisScale)
#include "tst_axisscale.moc"
