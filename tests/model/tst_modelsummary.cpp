/*
 * Checks the band search and the text that turn a model's results into findings. The search is fed
 * step functions with known edges, so the bands it returns can be compared with the truth. The
 * frequency and band wording is tested on fixed values, and whole summaries then go through the
 * findings, whose sentences use that same wording. Tables of rows drive most tests, and the
 * summaries are built as copies of one another, so a change to an early one carries into the later
 * rows.
 */
#include "modelsummary.h"

#include <QtTest>

#include <cmath>
#include <limits>

using report::Band;

// Both types travel through the test tables as variants, which takes a meta-type declaration. The
// macro has to stand at global scope, so these lines can't move into the namespace below.
Q_DECLARE_METATYPE(QList<report::Band>)
Q_DECLARE_METATYPE(report::ModelSummary)

namespace {

// Grid of the band search: 20·50^(i/160), i = 0..160.
double grid(int i) {
    // Gives grid(0) = 20, grid(40) ≈ 53.18, grid(80) ≈ 141.42 and grid(160) = 1000. The range and
    // step count must match the search call in bandsOverFindsEdges, or the row with an edge on a
    // grid point no longer tests that case.
    return 20.0 * std::pow(50.0, i / 160.0);
}

// The tolerance is relative to b, the expected value. A NaN in a makes the comparison false, so it
// fails the check.
bool near(double a, double b, double rel) {
    return std::abs(a - b) <= rel * std::abs(b);
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data: that one fills the table
// first, then the test runs once per row. Renaming one without the other breaks the pair.
class TestModelSummary : public QObject {
    Q_OBJECT
private slots:
    void bandsOverFindsEdges_data();
    void bandsOverFindsEdges();
    void bandsOverCountsNonFiniteAsNotOver();
    void bandsOverWithoutSteps();
    void bandsOverCallsOncePerPointAndBisection();

    void hzText_data();
    void hzText();
    void bandsText_data();
    void bandsText();

    void findings_data();
    void findings();
};

void TestModelSummary::bandsOverFindsEdges_data() {
    QTest::addColumn<QList<Band>>("truth"); // where the test function is over the limit
    QTest::addColumn<QList<Band>>("expected");
    QTest::newRow("none") << QList<Band>{} << QList<Band>{};
    QTest::newRow("inside") << QList<Band>{{31.7, 55.2}} << QList<Band>{{31.7, 55.2}};
    // The true band starts at 1 Hz, outside the searched 20..1000 Hz, so the result is cut to the
    // range: {1, 32} comes back as {20, 32}.
    QTest::newRow("from the start") << QList<Band>{{1, 32}} << QList<Band>{{20, 32}};
    QTest::newRow("to the end") << QList<Band>{{300, 5000}} << QList<Band>{{300, 1000}};
    QTest::newRow("whole range") << QList<Band>{{1, 5000}} << QList<Band>{{20, 1000}};
    QTest::newRow("three bands") << QList<Band>{{1, 25}, {60, 90}, {400, 5000}}
                                 << QList<Band>{{20, 25}, {60, 90}, {400, 1000}};
    // An edge that falls exactly on a grid point is still found there.
    QTest::newRow("edge on a grid point")
        << QList<Band>{{grid(40), grid(80)}} << QList<Band>{{grid(40), grid(80)}};
}

void TestModelSummary::bandsOverFindsEdges() {
    QFETCH(QList<Band>, truth);
    QFETCH(QList<Band>, expected);
    // Bands are half open: over at from, no longer over at to. The value jumps between 1 and 5
    // around the limit of 3, so its size gives no hint of where in a grid step the edge lies.
    auto fn = [&](double f) {
        for (const Band& b : truth)
            if (f >= b.from && f < b.to) return 5.0;
        return 1.0;
    };
    const QList<Band> got = report::bandsOver(fn, 3.0, 20, 1000, 160);
    // A mismatch returns from the test here, so the indexing below stays inside both lists, and a
    // non-empty got means expected has a first and a last band.
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        // 24 halvings of a grid step of 50^(1/160) ≈ 2.5 %: the edge is good to 1e-8.
        QVERIFY2(near(got[i].from, expected[i].from, 1e-8),
                 qPrintable(QString::number(got[i].from)));
        QVERIFY2(near(got[i].to, expected[i].to, 1e-8), qPrintable(QString::number(got[i].to)));
    }
    // Bands that touch the ends of the range start or stop exactly there.
    if (!got.isEmpty() && expected.first().from == 20) QCOMPARE(got.first().from, 20.0);
    // QCOMPARE on doubles allows about 1 part in 10^12, far tighter than the 1e-8 for edges found
    // by halving.
    if (!got.isEmpty() && expected.last().to == 1000) QCOMPARE(got.last().to, 1000.0);
}

void TestModelSummary::bandsOverCountsNonFiniteAsNotOver() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN below 50 Hz, +inf above 500 Hz, over in between: one band 50..500.
    auto fn = [&](double f) { return f < 50 ? nan : f >= 500 ? inf : 10.0; };
    // Infinity is greater than the limit of 1, so a plain comparison would carry the band on to
    // 1000 Hz. The expected end at 500 Hz holds only if non-finite values are ruled out first.
    const QList<Band> got = report::bandsOver(fn, 1.0, 20, 1000, 160);
    QCOMPARE(got.size(), 1);
    QVERIFY(near(got[0].from, 50, 1e-8));
    QVERIFY(near(got[0].to, 500, 1e-8));
}

void TestModelSummary::bandsOverWithoutSteps() {
    // With zero or negative steps there is no grid to divide the range by. The result is still all
    // or nothing: the full 20..1000 Hz for a constant above the limit, no band for one below it.
    QCOMPARE(report::bandsOver([](double) { return 2.0; }, 1.0, 20, 1000, 0).size(), 1);
    const QList<Band> one = report::bandsOver([](double) { return 2.0; }, 1.0, 20, 1000, -3);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].from, 20.0);
    QCOMPARE(one[0].to, 1000.0);
    QVERIFY(report::bandsOver([](double) { return 0.5; }, 1.0, 20, 1000, 0).isEmpty());
}

void TestModelSummary::bandsOverCallsOncePerPointAndBisection() {
    // The callable is taken as it is (no copy into a type-erased wrapper): its state is shared.
    int calls = 0;
    auto fn = [&calls](double f) {
        ++calls;
        return (f > 40 && f < 70) ? 2.0 : 0.0;
    };
    report::bandsOver(fn, 1.0, 20, 1000, 160);
    // 160 steps have 161 points, and the edges at 40 and 70 Hz take 24 halvings each: 161 + 48 =
    // 209 calls. Evaluating a point twice or changing the number of halvings breaks this count.
    QCOMPARE(calls, 161 + 2 * 24);
}

void TestModelSummary::hzText_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<QString>("text");
    // The number of decimals follows the value before rounding: 19.96 is below 20 and keeps its
    // decimal, while 20 itself is written whole.
    QTest::newRow("19.96 rounds up, keeps one decimal") << 19.96 << "20.0 Hz";
    QTest::newRow("20") << 20.0 << "20 Hz";
    QTest::newRow("low") << 7.26 << "7.3 Hz";
    QTest::newRow("24.3") << 24.3 << "24 Hz";
    QTest::newRow("999.6") << 999.6 << "1000 Hz";
}

void TestModelSummary::hzText() {
    QFETCH(double, hz);
    QFETCH(QString, text);
    QCOMPARE(report::hzText(hz), text);
}

void TestModelSummary::bandsText_data() {
    QTest::addColumn<QList<Band>>("bands");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<Band>{} << QString();
    QTest::newRow("whole") << QList<Band>{{20, 1000}} << "across the whole range";
    // The ends needn't match exactly: 0.019 Hz above the lower one and 0.8 Hz below the upper one
    // still count as touching.
    QTest::newRow("within the end tolerances")
        << QList<Band>{{20.019, 999.2}} << "across the whole range";
    QTest::newRow("below") << QList<Band>{{20, 32.04}} << "below 32 Hz";
    // The band ends below its own start. It serves only to bring an edge under 20 Hz, where the
    // text has one decimal.
    QTest::newRow("below, low edge") << QList<Band>{{20, 19.5}} << "below 19.5 Hz";
    QTest::newRow("from") << QList<Band>{{41.6, 55.4}} << "from 42 to 55 Hz";
    QTest::newRow("above") << QList<Band>{{312.2, 1000}} << "above 312 Hz";
    QTest::newRow("two") << QList<Band>{{20, 25}, {300, 1000}} << "below 25 Hz and above 300 Hz";
    QTest::newRow("three") << QList<Band>{{20, 24.3}, {60.4, 90.2}, {400, 1000}}
                           << "below 24 Hz, from 60 to 90 Hz and above 400 Hz";
    QTest::newRow("four") << QList<Band>{{30, 40}, {50, 60}, {70, 80}, {90, 95}}
                          << "from 30 to 40 Hz, from 50 to 60 Hz, from 70 to 80 Hz and from 90 "
                             "to 95 Hz";
}

void TestModelSummary::bandsText() {
    QFETCH(QList<Band>, bands);
    QFETCH(QString, text);
    // The range ends are passed in because they decide the wording: a band starting at 20 reads
    // "below", one ending at 1000 reads "above".
    QCOMPARE(report::bandsText(bands, 20, 1000), text);
}

void TestModelSummary::findings_data() {
    QTest::addColumn<report::ModelSummary>("s");
    QTest::addColumn<QStringList>("expected");

    // The base for most rows: travel of 3.2 mm within an Xmax of 5, and power equal to the rating,
    // so it yields no finding until a copy changes something.
    report::ModelSummary quiet;
    quiet.xmax = 5;
    quiet.xlim = 8;
    quiet.peakTravel = 3.2;
    quiet.peakTravelHz = 40;
    quiet.power = 100;
    quiet.ratedPower = 100;
    QTest::newRow("within Xmax, at rated power") << quiet << QStringList{};

    report::ModelSummary still; // power 0: no travel, no ports
    still.power = 0;
    still.ratedPower = 50;
    QTest::newRow("no travel") << still << QStringList{};

    report::ModelSummary xmax = quiet;
    xmax.peakTravel = 9.04;
    xmax.peakTravelHz = 18.3;
    xmax.overXmax = {{20, 32}};
    QTest::newRow("over Xmax")
        << xmax
        << QStringList{
               "Cone travel exceeds Xmax (5.0 mm) below 32 Hz, peaking at 9.0 mm at 18.3 Hz."};

    report::ModelSummary xlim = xmax;
    // Passing Xlim adds a second sentence to the travel finding, not a second entry in the list.
    xlim.overXlim = {{20, 24}};
    QTest::newRow("over Xmax and Xlim")
        << xlim
        << QStringList{
               "Cone travel exceeds Xmax (5.0 mm) below 32 Hz, peaking at 9.0 mm at 18.3 Hz. "
               "It also passes the mechanical limit Xlim (8.0 mm) below 24 Hz."};

    // Travel of 5 mm passes Xlim at 4 but not Xmax at 6. The Xlim sentence hangs on the Xmax one,
    // so with overXmax empty nothing is reported.
    report::ModelSummary between = quiet; // Xlim below Xmax, travel between the two
    between.xmax = 6;
    between.xlim = 4;
    between.peakTravel = 5;
    between.overXlim = {{20, 30}};
    QTest::newRow("Xlim alone is not told") << between << QStringList{};

    report::ModelSummary noXmax = quiet;
    // An Xmax of 0 means none on record. The finding then says the check could not be made,
    // instead of treating any travel as too much.
    noXmax.xmax = 0;
    noXmax.peakTravel = 12.345;
    noXmax.peakTravelHz = 25;
    QTest::newRow("no Xmax")
        << noXmax
        << QStringList{
               "No Xmax on record, so cone travel (peak 12.3 mm at 25 Hz) could not be checked."};

    report::ModelSummary ports = quiet;
    // The second port has no bands over its limit and is skipped. For the others, speed keeps one
    // decimal (19.96 gives 20.0 m/s) while the frequency follows the hzText rule (21.7 gives 22
    // Hz).
    ports.ports = {{QStringLiteral("Front port"), 31.26, 48.2, 22, {{40.1, 58}}},
                   {QStringLiteral("Rear port"), 12, 30, 17, {}},
                   {QStringLiteral("Port"), 19.96, 21.7, 17, {{20, 24.3}}}};
    QTest::newRow("ports in order, quiet ones skipped")
        << ports
        << QStringList{"Front port air speed exceeds the 22 m/s limit from 40 to 58 Hz, peaking at "
                       "31.3 m/s at 48 Hz — expect audible port noise.",
                       "Port air speed exceeds the 17 m/s limit below 24 Hz, peaking at 20.0 m/s "
                       "at 22 Hz — expect audible port noise."};

    report::ModelSummary tie = quiet;
    tie.power = 100.1; // 0.1 % above the rating is within tolerance
    QTest::newRow("power at the rating") << tie << QStringList{};

    report::ModelSummary over = quiet;
    over.power = 200;
    over.ratedPower = 150;
    QTest::newRow("power above rating")
        << over
        << QStringList{"Applied power (200 W) is above the rated continuous power (150 W)."};

    report::ModelSummary noPe = over;
    // A rating of 0 also means unknown: 200 W against it gives no finding.
    noPe.ratedPower = 0;
    QTest::newRow("no rating") << noPe << QStringList{};

    // Travel comes from the xlim copy, and one loud port and excess power are added. The expected
    // order is travel, ports, power.
    report::ModelSummary all = xlim;
    all.ports = {ports.ports[2]};
    all.power = 400;
    all.ratedPower = 300;
    QTest::newRow("all three, in order")
        << all
        << QStringList{
               "Cone travel exceeds Xmax (5.0 mm) below 32 Hz, peaking at 9.0 mm at 18.3 Hz. "
               "It also passes the mechanical limit Xlim (8.0 mm) below 24 Hz.",
               "Port air speed exceeds the 17 m/s limit below 24 Hz, peaking at 20.0 m/s "
               "at 22 Hz — expect audible port noise.",
               "Applied power (400 W) is above the rated continuous power (300 W)."};
}

void TestModelSummary::findings() {
    QFETCH(report::ModelSummary, s);
    QFETCH(QStringList, expected);
    const QStringList got = report::findings(s);
    // Compares the whole list, so the number of findings, their order and every character of their
    // text count.
    QCOMPARE(got, expected);
}

// Runs on a core application without a GUI. The moc include must follow the class, since Q_OBJECT
// is used in a source file here.
QTEST_GUILESS_MAIN(TestModelSummary)
#include "tst_modelsummary.moc"
