#include "hpfilter.h"

#include <QtTest>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kQ2 = 0.7071067811865475;
constexpr double kQ4a = 1.3065629648763764;
constexpr double kQ4b = 0.541196100146197;

// Group delay of one high-pass section s²/(s² + s/Q + 1) at v = f/fc: the numerator's phase is
// constant, so τ = (1/(Q·ω0))·(1 + v²)/((1 − v²)² + v²/Q²), in ms.
double sectionDelayMs(double q, double fc, double f) {
    const double v = f / fc;
    const double w0 = 2 * kPi * fc;
    return 1000 / (q * w0) * (1 + v * v) / ((1 - v * v) * (1 - v * v) + v * v / (q * q));
}

// Phase lag of one section below its 0 Hz phase of π, continuous in [0, π): atan2(v/Q, 1 − v²).
double sectionLag(double q, double v) {
    return std::atan2(v / q, 1 - v * v);
}

} // namespace

class TestHpFilter : public QObject {
    Q_OBJECT
private slots:
    void delayAtCorner_data();
    void delayAtCorner();
    void followsSectionFormula_data();
    void followsSectionFormula();
    void orderThreeIsOrderTwo();
    void offCases_data();
    void offCases();
    void neverNegative();
    void cornerFarBelowTheStepDoesNotWrap_data();
    void cornerFarBelowTheStepDoesNotWrap();
};

void TestHpFilter::delayAtCorner_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("want");
    // 2Q/ω0 for one section; 2(Q1 + Q2)/ω0 for two.
    QTest::newRow("order 2 at 20 Hz") << 2 << 20.0 << 2 * kQ2 / (2 * kPi * 20) * 1000;
    QTest::newRow("order 4 at 20 Hz") << 4 << 20.0 << 2 * (kQ4a + kQ4b) / (2 * kPi * 20) * 1000;
    QTest::newRow("order 2 at 35 Hz") << 2 << 35.0 << 2 * kQ2 / (2 * kPi * 35) * 1000;
}

void TestHpFilter::delayAtCorner() {
    QFETCH(int, order);
    QFETCH(double, fc);
    QFETCH(double, want);
    const double got = filt::groupDelayMs(order, fc, fc);
    QVERIFY2(std::abs(got / want - 1) < 1e-4, qPrintable(QString::number(got)));
    if (order == 2 && fc == 20.0) QVERIFY(std::abs(got - 11.254) < 0.001);
}

void TestHpFilter::followsSectionFormula_data() {
    QTest::addColumn<double>("f");
    for (double f : {1.0, 5.0, 12.0, 20.0, 27.0, 60.0, 250.0})
        QTest::newRow(qPrintable(QString("%1 Hz").arg(f))) << f;
}

void TestHpFilter::followsSectionFormula() {
    QFETCH(double, f);
    const double two = filt::groupDelayMs(2, 20, f);
    QVERIFY2(std::abs(two / sectionDelayMs(kQ2, 20, f) - 1) < 1e-4,
             qPrintable(QString::number(two)));
    const double four = filt::groupDelayMs(4, 20, f);
    const double want = sectionDelayMs(kQ4a, 20, f) + sectionDelayMs(kQ4b, 20, f);
    QVERIFY2(std::abs(four / want - 1) < 1e-4, qPrintable(QString::number(four)));
}

void TestHpFilter::orderThreeIsOrderTwo() {
    for (double f : {3.0, 20.0, 90.0}) {
        QCOMPARE(filt::groupDelayMs(3, 20, f), filt::groupDelayMs(2, 20, f));
        QCOMPARE(filt::groupDelayMs(6, 20, f), filt::groupDelayMs(4, 20, f));
    }
}

void TestHpFilter::offCases_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");
    QTest::newRow("off") << 0 << 20.0 << 20.0;
    QTest::newRow("order 1") << 1 << 20.0 << 20.0;
    QTest::newRow("negative order") << -4 << 20.0 << 20.0;
    QTest::newRow("no corner") << 2 << 0.0 << 20.0;
    QTest::newRow("negative corner") << 4 << -20.0 << 20.0;
    QTest::newRow("f 0") << 2 << 20.0 << 0.0;
    QTest::newRow("f negative") << 4 << 20.0 << -1.0;
    QTest::newRow("f NaN") << 2 << 20.0 << std::nan("");
}

void TestHpFilter::offCases() {
    QFETCH(int, order);
    QFETCH(double, fc);
    QFETCH(double, f);
    QCOMPARE(filt::groupDelayMs(order, fc, f), 0.0);
}

// A high-pass delays at every frequency, down to where the lower difference point falls below 0 Hz
// and up to 1 MHz.
void TestHpFilter::neverNegative() {
    for (int order : {2, 3, 4}) {
        for (double f = 1e-3; f <= 1e6; f *= 1.25) {
            const double d = filt::groupDelayMs(order, 20, f);
            QVERIFY2(std::isfinite(d) && d >= 0,
                     qPrintable(QString("order %1 f %2: %3").arg(order).arg(f).arg(d)));
        }
    }
}

void TestHpFilter::cornerFarBelowTheStepDoesNotWrap_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");
    QTest::newRow("order 4, from 0 Hz") << 4 << 0.005 << 0.01;
    QTest::newRow("order 4, from 0 Hz at f = df") << 4 << 0.005 << 0.02;
    QTest::newRow("order 4, 0.001..0.041 Hz") << 4 << 0.005 << 0.021;
    QTest::newRow("order 4, 0.01..0.05 Hz") << 4 << 0.02 << 0.03;
    QTest::newRow("order 2, from 0 Hz") << 2 << 0.005 << 0.01;
    QTest::newRow("order 2, 0.01..0.05 Hz") << 2 << 0.01 << 0.03;
}

// A corner far below the 0.02 Hz difference step: the sections' phase lags from f − df to f + df
// (from 0 Hz when f − df ≤ 0) add up to more than π for order 4, and the delay is their sum over
// 4π·df, never folded into a negative value.
void TestHpFilter::cornerFarBelowTheStepDoesNotWrap() {
    QFETCH(int, order);
    QFETCH(double, fc);
    QFETCH(double, f);
    const double df = 0.02;
    const double v1 = (f + df) / fc;
    const double v0 = f > df ? (f - df) / fc : 0.0;
    const double lag = order > 3 ? sectionLag(kQ4a, v1) - sectionLag(kQ4a, v0) +
                                       sectionLag(kQ4b, v1) - sectionLag(kQ4b, v0)
                                 : sectionLag(kQ2, v1) - sectionLag(kQ2, v0);
    const double want = lag / (4 * kPi * df) * 1000;
    if (order > 3) QVERIFY(lag > kPi); // the case one arg of the product would wrap
    const double got = filt::groupDelayMs(order, fc, f);
    QVERIFY2(got > 0 && std::abs(got / want - 1) < 1e-9,
             qPrintable(QString("%1 vs %2").arg(got).arg(want)));
}

QTEST_GUILESS_MAIN(TestHpFilter)
#include "tst_hpfilter.moc"
