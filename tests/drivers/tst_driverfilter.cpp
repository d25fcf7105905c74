#include "driverfilter.h"

#include <QtTest>

Q_DECLARE_METATYPE(DriverFilter)

// The range rule on its own: which drivers a set of bounds keeps.
class TestDriverFilter : public QObject {
    Q_OBJECT
private slots:
    void passes_data();
    void passes();
    void countsSetBounds();
    void keepsOrderAndAllWithoutBounds();
};

namespace {

DriverRecord values(double fs, double qts, double vas_m3, double re) {
    DriverRecord r;
    r.fs = fs;
    r.Qts = qts;
    r.Vas = vas_m3;
    r.Re = re;
    return r;
}

} // namespace

void TestDriverFilter::passes_data() {
    QTest::addColumn<DriverFilter>("filter");
    QTest::addColumn<DriverRecord>("rec");
    QTest::addColumn<bool>("kept");

    DriverFilter fsTo40;
    fsTo40.fsTo = 40.0;
    QTest::newRow("fs on the upper bound") << fsTo40 << values(40.0, 0, 0, 0) << true;
    QTest::newRow("fs a tenth above") << fsTo40 << values(40.1, 0, 0, 0) << false;
    QTest::newRow("fs not measured, upper bound") << fsTo40 << values(0, 0, 0, 0) << true;

    DriverFilter fsFrom20;
    fsFrom20.fsFrom = 20.0;
    QTest::newRow("fs not measured, lower bound") << fsFrom20 << values(0, 0, 0, 0) << false;
    QTest::newRow("fs on the lower bound") << fsFrom20 << values(20.0, 0, 0, 0) << true;

    DriverFilter crossed;
    crossed.fsFrom = 80.0;
    crossed.fsTo = 40.0;
    QTest::newRow("from above to") << crossed << values(60.0, 0, 0, 0) << false;

    // Vas bounds are litres; 0.05 m³ is 50 L.
    DriverFilter vasFrom40;
    vasFrom40.vasFrom = 40.0;
    DriverFilter vasTo45;
    vasTo45.vasTo = 45.0;
    QTest::newRow("50 L from 40 L") << vasFrom40 << values(0, 0, 0.05, 0) << true;
    QTest::newRow("50 L to 45 L") << vasTo45 << values(0, 0, 0.05, 0) << false;

    // A volume stored in m³ and shown in litres picks up rounding either way:
    // 0.0041 m³ is 4.1000000000000005 L, 0.0069 m³ is 6.8999999999999995 L.
    DriverFilter vasTo41;
    vasTo41.vasTo = 4.1;
    DriverFilter vasFrom69;
    vasFrom69.vasFrom = 6.9;
    QTest::newRow("4.1 L to 4.1 L") << vasTo41 << values(0, 0, 0.0041, 0) << true;
    QTest::newRow("6.9 L from 6.9 L") << vasFrom69 << values(0, 0, 0.0069, 0) << true;
    QTest::newRow("4.2 L to 4.1 L") << vasTo41 << values(0, 0, 0.0042, 0) << false;
    QTest::newRow("6.8 L from 6.9 L") << vasFrom69 << values(0, 0, 0.0068, 0) << false;

    // Rounding slack on the other quantities too: 0.1 + 0.2 is 0.30000000000000004.
    DriverFilter qtsTo03;
    qtsTo03.qtsTo = 0.3;
    QTest::newRow("Qts 0.1+0.2 to 0.3") << qtsTo03 << values(0, 0.1 + 0.2, 0, 0) << true;
    QTest::newRow("Qts 0.31 to 0.3") << qtsTo03 << values(0, 0.31, 0, 0) << false;

    // A record as stored is filtered by the values the list shows, held to the entry fields'
    // ranges: fs 2500 Hz shows as 2000 Hz, Qts 150 as 100.
    DriverFilter fsTo2000;
    fsTo2000.fsTo = 2000.0;
    DriverFilter fsFrom2100;
    fsFrom2100.fsFrom = 2100.0;
    DriverFilter qtsTo100;
    qtsTo100.qtsTo = 100.0;
    QTest::newRow("fs stored 2500 to 2000") << fsTo2000 << values(2500, 0, 0, 0) << true;
    QTest::newRow("fs stored 2500 from 2100") << fsFrom2100 << values(2500, 0, 0, 0) << false;
    QTest::newRow("Qts stored 150 to 100") << qtsTo100 << values(0, 150, 0, 0) << true;

    DriverFilter reBand;
    reBand.reFrom = 3.0;
    reBand.reTo = 4.0;
    QTest::newRow("Re inside") << reBand << values(0, 0, 0, 3.2) << true;
    QTest::newRow("Re below") << reBand << values(0, 0, 0, 2.9) << false;
    QTest::newRow("Re above") << reBand << values(0, 0, 0, 6.0) << false;

    // Every set bound must hold.
    DriverFilter all = reBand;
    all.fsTo = 40.0;
    QTest::newRow("all bounds, one fails") << all << values(45.0, 0, 0, 3.2) << false;
    QTest::newRow("all bounds hold") << all << values(35.0, 0, 0, 3.2) << true;
}

void TestDriverFilter::passes() {
    QFETCH(DriverFilter, filter);
    QFETCH(DriverRecord, rec);
    QFETCH(bool, kept);
    QCOMPARE(filter.passes(rec), kept);
}

void TestDriverFilter::countsSetBounds() {
    DriverFilter f;
    QCOMPARE(f.setCount(), 0);
    QVERIFY(!f.isActive());
    f.fsFrom = 1;
    f.vasTo = 2;
    f.reTo = 3;
    QCOMPARE(f.setCount(), 3);
    QVERIFY(f.isActive());
}

void TestDriverFilter::keepsOrderAndAllWithoutBounds() {
    const QList<DriverRecord> list = {values(50, 0, 0, 0), values(10, 0, 0, 0), values(30, 0, 0, 0),
                                      values(0, 0, 0, 0)};
    QCOMPARE(DriverFilter().apply(list).size(), 4);
    DriverFilter f;
    f.fsFrom = 20.0;
    const QList<DriverRecord> kept = f.apply(list);
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept[0].fs, 50.0);
    QCOMPARE(kept[1].fs, 30.0);
}

QTEST_APPLESS_MAIN(TestDriverFilter)
#include "tst_driverfilter.moc"
