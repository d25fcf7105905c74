/*
 * Checks how plot axis ranges are stored as pairs of optional minimum and maximum under "plot/…"
 * keys in QSettings. The tests either save a struct and look at the raw keys, or write raw keys
 * and look at what loading gives. Through both routes they hold one rule: a pair is whole or
 * absent, never half set. They share one settings store, which is emptied before each test, so no
 * test depends on another's keys or on the order of running.
 */
#include "plotrangesettings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

class TestPlotRangeSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void defaultIsAllEmpty();
    void roundTripEveryPair();
    void keysAreTheStoredNames();
    void loadNeverHalfSets_data();
    void loadNeverHalfSets();
    void invertedPairLoadsAsSet();
    void saveRemovesHalfSetPair();
    void loadThenSaveClearsLoneKey();
};

void TestPlotRangeSettings::initTestCase() {
    // The names must be set before the first default-constructed QSettings, since they choose the
    // store it opens. The clearing in init() then empties this test's own store.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_plotrangesettings"));
}

// Qt Test calls this before each test function and again before each data row, so a key written by
// one row cannot complete a pair in the next.
void TestPlotRangeSettings::init() {
    QSettings().clear();
}

void TestPlotRangeSettings::defaultIsAllEmpty() {
    const PlotRangeSettings r;
    // A new axis changes this count, and also the name list and member table in
    // keysAreTheStoredNames().
    QCOMPARE(PlotRangeSettings::entries().size(), std::size_t(9));
    for (const auto& e : PlotRangeSettings::entries()) {
        QVERIFY(!(r.*e.min).has_value());
        QVERIFY(!(r.*e.max).has_value());
    }
    QCOMPARE(PlotRangeSettings::load(), PlotRangeSettings{});
}

void TestPlotRangeSettings::roundTripEveryPair() {
    // Values a user can set: from the bottom of each axis's range up.
    PlotRangeSettings r;
    double v = 0.5;
    // The offset v grows by 3 per entry. The first, spl, has low -60 and gets -59.5 to -42.25; the
    // ninth, freq, has low 5 and v = 24.5, so it gets 29.5 to 46.75.
    for (const auto& e : PlotRangeSettings::entries()) {
        r.*e.min = e.low + v;
        r.*e.max = e.low + v + 17.25;
        v += 3.0;
    }
    r.save();
    QSettings settings;
    // The 8 steps of 3.0 hold only while freq is the ninth entry; reordering entries() changes the
    // expected number.
    QCOMPARE(settings.value(QStringLiteral("plot/freqMax")).toDouble(), 5 + 0.5 + 8 * 3.0 + 17.25);
    QCOMPARE(settings.value(QStringLiteral("plot/splMin")).toDouble(), -60 + 0.5);
    QCOMPARE(PlotRangeSettings::load(), r);
}

void TestPlotRangeSettings::keysAreTheStoredNames() {
    // The keys are shared with earlier settings files: each name fills its own member.
    const QStringList axes{"spl", "gd", "volt", "amp", "ohm", "exc", "pv", "max", "freq"};
    {
        QSettings settings;
        // The 18 values all differ, from 0 and 5 for spl to 80 and 85 for freq, so a key read into
        // the wrong member shows up.
        for (int i = 0; i < axes.size(); ++i) {
            settings.setValue(QStringLiteral("plot/%1Min").arg(axes[i]), i * 10.0);
            settings.setValue(QStringLiteral("plot/%1Max").arg(axes[i]), i * 10.0 + 5);
        }
    }
    const PlotRangeSettings r = PlotRangeSettings::load();
    // The rows must follow the order of axes, as both are indexed by i. The members are spelled
    // out here rather than taken from entries(), so a wrong pairing there is caught.
    const std::optional<double> PlotRangeSettings::*members[][2] = {
        {&PlotRangeSettings::splMin, &PlotRangeSettings::splMax},
        {&PlotRangeSettings::gdMin, &PlotRangeSettings::gdMax},
        {&PlotRangeSettings::voltMin, &PlotRangeSettings::voltMax},
        {&PlotRangeSettings::ampMin, &PlotRangeSettings::ampMax},
        {&PlotRangeSettings::ohmMin, &PlotRangeSettings::ohmMax},
        {&PlotRangeSettings::excMin, &PlotRangeSettings::excMax},
        {&PlotRangeSettings::pvMin, &PlotRangeSettings::pvMax},
        {&PlotRangeSettings::maxMin, &PlotRangeSettings::maxMax},
        {&PlotRangeSettings::freqMin, &PlotRangeSettings::freqMax},
    };
    for (int i = 0; i < axes.size(); ++i) {
        QCOMPARE(r.*members[i][0], std::optional<double>(i * 10.0));
        QCOMPARE(r.*members[i][1], std::optional<double>(i * 10.0 + 5));
    }
}

void TestPlotRangeSettings::loadNeverHalfSets_data() {
    QTest::addColumn<QVariant>("voltMin");
    QTest::addColumn<QVariant>("voltMax");
    QTest::addColumn<bool>("set");
    QTest::addColumn<double>("expectedMin");
    QTest::addColumn<double>("expectedMax");
    // An invalid QVariant stands for a key that is not written. Where set is false the two
    // expected numbers are only fillers and are not compared.
    QTest::newRow("only bottom") << QVariant(2.0) << QVariant() << false << 0.0 << 0.0;
    QTest::newRow("only top") << QVariant() << QVariant(30.0) << false << 0.0 << 0.0;
    QTest::newRow("both") << QVariant(2.0) << QVariant(30.0) << true << 2.0 << 30.0;
    QTest::newRow("text number") << QVariant("1.5") << QVariant("9") << true << 1.5 << 9.0;
    // An unreadable value reads as 0, and the pair stays whole.
    QTest::newRow("garbage top") << QVariant(2.0) << QVariant("abc") << true << 2.0 << 0.0;
}

void TestPlotRangeSettings::loadNeverHalfSets() {
    QFETCH(QVariant, voltMin);
    QFETCH(QVariant, voltMax);
    QFETCH(bool, set);
    QFETCH(double, expectedMin);
    QFETCH(double, expectedMax);
    {
        QSettings settings;
        if (voltMin.isValid()) settings.setValue(QStringLiteral("plot/voltMin"), voltMin);
        if (voltMax.isValid()) settings.setValue(QStringLiteral("plot/voltMax"), voltMax);
    }
    const PlotRangeSettings r = PlotRangeSettings::load();
    QCOMPARE(r.voltMin.has_value(), set);
    QCOMPARE(r.voltMax.has_value(), set);
    if (set) {
        QCOMPARE(*r.voltMin, expectedMin);
        QCOMPARE(*r.voltMax, expectedMax);
    }
    // Other axes stay untouched.
    QVERIFY(!r.ampMin && !r.ampMax && !r.freqMin && !r.freqMax);
}

// Loading neither swaps nor drops a minimum above its maximum: 20 and 10 come back as they were
// saved.
void TestPlotRangeSettings::invertedPairLoadsAsSet() {
    PlotRangeSettings r;
    r.freqMin = 20.0;
    r.freqMax = 10.0;
    r.save();
    const PlotRangeSettings back = PlotRangeSettings::load();
    QCOMPARE(back.freqMin, std::optional<double>(20.0));
    QCOMPARE(back.freqMax, std::optional<double>(10.0));
}

void TestPlotRangeSettings::saveRemovesHalfSetPair() {
    {
        QSettings settings;
        settings.setValue(QStringLiteral("plot/ohmMin"), 1.0);
        settings.setValue(QStringLiteral("plot/ohmMax"), 50.0);
    }
    PlotRangeSettings r;
    // Only the minimum is set, so saving must remove both old keys. If it left them alone, the
    // stale 1 to 50 would load as a whole pair.
    r.ohmMin = 4.0;
    r.save();
    QSettings settings;
    QVERIFY(!settings.contains(QStringLiteral("plot/ohmMin")));
    QVERIFY(!settings.contains(QStringLiteral("plot/ohmMax")));
}

void TestPlotRangeSettings::loadThenSaveClearsLoneKey() {
    QSettings().setValue(QStringLiteral("plot/voltMin"), 3.0);
    // Loading drops the lone minimum, and saving the resulting empty pair removes its key from the
    // store.
    PlotRangeSettings::load().save();
    QVERIFY(!QSettings().contains(QStringLiteral("plot/voltMin")));
    QVERIFY(QSettings().allKeys().isEmpty());
}

QTEST_GUILESS_MAIN(TestPlotRangeSettings)
#include "tst_plotrangesettings.moc"
