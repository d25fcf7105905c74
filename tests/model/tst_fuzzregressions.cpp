// Inputs the fuzzers found, kept so that the faults stay fixed.
#include "hpfilter.h"

#include <QtTest>

#include <cmath>

class TestFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void groupDelayNeverNegative_data();
    void groupDelayNeverNegative();
};

void TestFuzzRegressions::groupDelayNeverNegative_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");
    // A corner far below the 0.02 Hz difference step: the phase of the two sections turns by
    // a whole 2π inside one step and the wrapped difference came out negative.
    QTest::newRow("order 6, corner 0.5 mHz, f 1e-300") << 6 << 0.00048494338989258154 << 1e-300;
    QTest::newRow("order 4, corner 1 mHz, f 0.01 Hz") << 4 << 0.001 << 0.01;
    QTest::newRow("order 2, corner 1 mHz, f 0.01 Hz") << 2 << 0.001 << 0.01;
}

void TestFuzzRegressions::groupDelayNeverNegative() {
    QFETCH(int, order);
    QFETCH(double, fc);
    QFETCH(double, f);
    const double gd = filt::groupDelayMs(order, fc, f);
    QVERIFY(std::isfinite(gd));
    QVERIFY2(gd >= 0, qPrintable(QString::number(gd)));
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
