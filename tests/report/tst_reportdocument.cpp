/*
 * Renders reports to HTML and searches the text for expected fragments, without writing a PDF.
 * Models come from the fixture, html() renders them at one fixed width, and the drawing tests cut
 * their cells out of the result with drawingCells(). Where a test has a partner ending in _data,
 * Qt Test runs it once per row of that partner's table. The fragments are matched literally,
 * quotes and entities included, so a change of markup in the report needs the same change here.
 */
#include "pdfreport.h"
#include "reportfixture.h"
#include "reportparts.h"

#include <QDate>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The image sizes written out in the tests follow from this width: 657 × 0.53 = 348.21 gives the
// plot height 348, 657 / 3 − 10 = 209 the drawing width, and 209 × 0.6 = 125.4 the drawing height
// 125. Changing it means changing those numbers too.
constexpr int kWidth = 657; // CSS width of an A4 report
const QString kBreak = QStringLiteral("<div class='pagebreak'></div>");

QString html(const QList<BoxModel>& models, const PdfReportOptions& options = {}) {
    return PdfReport::reportHtml(models, options, kWidth);
}

// The drawing cells of the "Model data" grid, in order.
QStringList drawingCells(const QString& doc) {
    // Without the heading both searches give -1, the slice has length 0 and the list comes back
    // empty, which the callers check for.
    const qsizetype grid = doc.indexOf(QStringLiteral("<h3>Enclosures, to scale</h3>"));
    // Searching from the heading on keeps the end tag of an earlier table from ending the slice.
    const qsizetype end = doc.indexOf(QStringLiteral("</table>"), grid);
    const QString part = doc.mid(grid, end - grid);
    QStringList cells;
    // The lazy group ends each match at the first closing tag; a greedy one would swallow the
    // neighbouring cells. The dot does not match a line break, so a cell is found only if it
    // stands on one line.
    const QRegularExpression cell(QStringLiteral("<td width='33%' valign='top'>(.*?)</td>"));
    for (auto it = cell.globalMatch(part); it.hasNext();)
        cells << it.next().captured(1);
    return cells;
}

// A side of 0 counts as not entered. The sides are set after sealed() has computed the derived
// results, which are not computed again here.
BoxModel sizedSealed(double width, double height, double depth) {
    BoxModel m = reportfixture::sealed(QStringLiteral("Sized"));
    m.boxWidth_mm = width;
    m.boxHeight_mm = height;
    m.boxDepth_mm = depth;
    return m;
}

} // namespace

class TestReportDocument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void titleAndMetaLine_data();
    void titleAndMetaLine();
    void sectionsInOrder();
    void plotPagesStartWithTheLegend();
    void drawingsNote_data();
    void drawingsNote();
    void drawingGrid_data();
    void drawingGrid();
    void drawingCaption_data();
    void drawingCaption();
};

// Test mode points QStandardPaths at separate test folders, away from the user's own settings and
// data.
void TestReportDocument::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

// The second title checks escaping, and also that "%2" survives: text inserted before a later
// arg() call could have it taken for a place marker.
void TestReportDocument::titleAndMetaLine_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("models");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("count");
    // The count is looked for with its separators, so that singular and plural cannot be mistaken
    // for each other.
    QTest::newRow("one model, no title")
        << QString() << 1 << QStringLiteral("<h1>Kalvex Report</h1>")
        << QStringLiteral("&middot; 1 model &middot;");
    QTest::newRow("three models, title with markup")
        << QStringLiteral("Sub <b>& %2") << 3 << QStringLiteral("<h1>Sub &lt;b&gt;&amp; %2</h1>")
        << QStringLiteral("&middot; 3 models &middot;");
}

void TestReportDocument::titleAndMetaLine() {
    QFETCH(QString, title);
    QFETCH(int, models);
    QFETCH(QString, heading);
    QFETCH(QString, count);
    QList<BoxModel> list;
    for (int i = 0; i < models; ++i)
        list << reportfixture::sealed();
    PdfReportOptions options;
    options.title = title;
    const QString doc = html(list, options);
    QVERIFY(doc.contains(heading));
    QVERIFY(doc.contains(QStringLiteral("<p class='meta'>Loudspeaker enclosure comparison ") +
                         count + QStringLiteral(" exported ") +
                         QDate::currentDate().toString(Qt::ISODate) +
                         QStringLiteral(" by Kalvex</p>")));
}

// Three kinds of enclosure give the report enough content for its check list and its comparison
// texts.
void TestReportDocument::sectionsInOrder() {
    const QString doc =
        html({reportfixture::sealed(), reportfixture::vented(), reportfixture::bandpass4()});
    QVERIFY(doc.startsWith(QStringLiteral("<html><head><style>body { font-family:")));
    QVERIFY(doc.endsWith(QStringLiteral("</table></body></html>")));
    const QStringList inOrder = {
        QStringLiteral("</style></head><body><h1>"),
        QStringLiteral("<p class='meta'>"),
        QStringLiteral("<td width='96'><font color='#555555'>Applied power</font></td>"),
        QStringLiteral("<h3>At a glance</h3>"),
        QStringLiteral("<p class='note'>Each model keeps its colour and number (M1, M2, "
                       "&hellip;) in every plot and table."),
        QStringLiteral("from 20 Hz up, then its limit."),
        QStringLiteral("<h3>Things to check</h3>"),
        QStringLiteral("<p class='note'>All figures are simulations"),
        QStringLiteral("<h2>SPL response</h2>"),
        QStringLiteral("<h2>Group delay</h2>"),
        kBreak + QStringLiteral("<h2>Model data</h2>"),
        QStringLiteral("<h3>Enclosures, to scale</h3>"),
        QStringLiteral("<h3>Terms used</h3>"),
        QStringLiteral("<tr><td width='120'><b>&minus;3 dB point</b></td>"),
        QStringLiteral("<tr><td width='120'><b>Group delay</b></td><td>The time a frequency "
                       "spends in the system."),
    };
    // Each search starts where the previous part ended. A part that occurs only earlier in the
    // document is therefore reported as missing, which is how the order is tested and not just the
    // presence.
    qsizetype at = 0;
    for (const QString& part : inOrder) {
        const qsizetype found = doc.indexOf(part, at);
        QVERIFY2(found >= 0, qPrintable(part));
        at = found + part.size();
    }
    // Plot images at the CSS width and 0.53 of it; drawings at W / 3 − 10 and 0.6 of that.
    QVERIFY(doc.contains(QStringLiteral("<img src='plot://spl' width='657' height='348'>")));
    // Image names count from 0 while the captions count from M1, so "m2" is the third model, the
    // bandpass.
    QVERIFY(doc.contains(QStringLiteral("<img src='enc://m2' width='209' height='125'>")));
}

void TestReportDocument::plotPagesStartWithTheLegend() {
    // Sealed models without Xmax: "spl", "exc", "imp", "gd", two to a page.
    QList<BoxModel> models = {reportfixture::sealed(), reportfixture::sealed()};
    for (BoxModel& m : models)
        m.xmax_mm = 0;
    // The legend is taken from the report's own builder, so this test checks where it stands and
    // not what it says.
    const QList<reportdoc::Entry> entries = reportdoc::buildEntries(models, {});
    const QString legend = reportdoc::legendTable(entries);
    const QString doc = html(models);
    // Break, legend and heading must adjoin with nothing in between.
    const auto startsPage = [&](const QString& title) {
        return doc.contains(kBreak + legend + QStringLiteral("<h2>%1</h2>").arg(title));
    };
    // The heading must come straight after a closed div, so no legend stands between the two.
    const auto followsPlot = [&](const QString& title) {
        return doc.contains(QStringLiteral("></div><h2>%1</h2>").arg(title));
    };
    QVERIFY(startsPage(QStringLiteral("SPL response")));
    QVERIFY(followsPlot(QStringLiteral("Cone excursion")));
    QVERIFY(startsPage(QStringLiteral("Impedance")));
    QVERIFY(followsPlot(QStringLiteral("Group delay")));
    QVERIFY(!doc.contains(QStringLiteral("<h2>Maximum SPL</h2>")));
}

// The scale sentence needs something to compare: one box alone does not get it, nor do two lines,
// but a box beside a line does. The line sentence depends only on a line being present.
void TestReportDocument::drawingsNote_data() {
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("line");
    QTest::newRow("one box") << QList<int>{0} << false << false;
    QTest::newRow("two boxes") << QList<int>{0, 1} << true << false;
    QTest::newRow("lines only") << QList<int>{5, 5} << false << true;
    QTest::newRow("a line and a box") << QList<int>{5, 0} << true << true;
}

void TestReportDocument::drawingsNote() {
    QFETCH(QList<int>, types);
    QFETCH(bool, shared);
    QFETCH(bool, line);
    QList<BoxModel> models;
    // Types other than 5 and 1 become a sealed box, so a row with a new type needs its own branch
    // here.
    for (int type : types)
        models << (type == 5   ? reportfixture::line()
                   : type == 1 ? reportfixture::vented()
                               : reportfixture::sealed());
    const QString doc = html(models);
    QCOMPARE(doc.contains(QStringLiteral(" The boxes share one scale, so their sizes compare.")),
             shared);
    QCOMPARE(doc.contains(QStringLiteral(" A transmission line is drawn unfolded, at its own "
                                         "scale.")),
             line);
    // This sentence is expected in every row, and the grid must start directly after it.
    QVERIFY(doc.contains(QStringLiteral(" Red marks a port or driver that does not fit the box as "
                                        "drawn.</p><table cellspacing='0' cellpadding='4' "
                                        "width='100%'><tr>")));
}

// The grid has three cells to a row, so a fourth model opens a second row.
void TestReportDocument::drawingGrid_data() {
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("rows");
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("three") << 3 << 1;
    QTest::newRow("four") << 4 << 2;
}

void TestReportDocument::drawingGrid() {
    QFETCH(int, models);
    QFETCH(int, rows);
    QList<BoxModel> list;
    for (int i = 0; i < models; ++i)
        list << reportfixture::sealed(QStringLiteral("Box %1").arg(i + 1));
    const QStringList cells = drawingCells(html(list));
    QCOMPARE(cells.size(), 3 * rows);
    // With four models there are six cells: 0 to 3 must start with the images m0 to m3, and 4 and
    // 5 must be empty padding.
    for (int i = 0; i < cells.size(); ++i) {
        if (i < models)
            QVERIFY(cells[i].startsWith(
                QStringLiteral("<img src='enc://m%1' width='209' height='125'><br>").arg(i)));
        else
            QVERIFY(cells[i].isEmpty());
    }
}

// "has" lists fragments the first cell must contain, "hasNot" those it must not. Figures that the
// report works out itself are left open.
void TestReportDocument::drawingCaption_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QStringList>("has");
    QTest::addColumn<QStringList>("hasNot");

    QTest::newRow("assumed size") << reportfixture::sealed()
                                  << QStringList{QStringLiteral("<br>&asymp; "),
                                                 QStringLiteral(" mm inside</td>")}
                                  << QStringList{QStringLiteral("entered")};
    // A side that was entered is shown as given, while the sign for "about" stays as long as
    // another side is assumed.
    QTest::newRow("height alone entered")
        << sizedSealed(0, 400, 0)
        << QStringList{QStringLiteral("<br>&asymp; "), QStringLiteral(" &times; 400 &times; "),
                       QStringLiteral(" mm inside (height entered)</td>")}
        << QStringList{};
    QTest::newRow("width and depth entered")
        << sizedSealed(300, 0, 280)
        << QStringList{QStringLiteral("<br>&asymp; 300 &times; "),
                       QStringLiteral(" &times; 280 mm inside (width and depth entered)</td>")}
        << QStringList{};
    // 300 × 400 × 250 mm is exactly the fixture's 30 L. With all three sides given, nothing is
    // approximate.
    QTest::newRow("all entered") << sizedSealed(300, 400, 250)
                                 << QStringList{QStringLiteral(
                                        "<br>300 &times; 400 &times; 250 mm inside, as entered")}
                                 << QStringList{QStringLiteral("&asymp;")};
    // 150 × 600 × 333 mm is 29.97 L, so the volume matches and only the width is wrong: the
    // driver's 330 cm² cone area alone is a circle of about 205 mm.
    QTest::newRow("too narrow for the driver")
        << sizedSealed(150, 600, 333)
        << QStringList{QStringLiteral("<font color='#B91C1C'>The box is 150 mm wide inside")}
        << QStringList{};
    BoxModel vented = reportfixture::vented();
    QTest::newRow("vented port") << vented << QStringList{QStringLiteral("<br>Port Ø 100 × ")}
                                 << QStringList{};
    // Neither volume nor sides are left to work out a size from, so the cell must end right after
    // the name and its line break.
    BoxModel noVolume = reportfixture::sealed(QStringLiteral("Empty"));
    noVolume.volumeL = 0;
    QTest::newRow("no inside size")
        << noVolume << QStringList{QStringLiteral("</b></font> Empty<br></td>")}
        << QStringList{QStringLiteral("mm inside")};
    BoxModel baffle = reportfixture::sealed(QStringLiteral("Wall"));
    baffle.encType = 2;
    QTest::newRow("infinite baffle")
        << baffle << QStringList{QStringLiteral("</b></font> Wall<br>Infinite baffle: no box")}
        << QStringList{QStringLiteral("mm inside")};
    // The fixture's 200 cm must appear as metres with two decimals.
    QTest::newRow("line") << reportfixture::line()
                          << QStringList{QStringLiteral(
                                 "<br>Line 2.00 m, unfolded &middot; own scale")}
                          << QStringList{QStringLiteral("mm inside")};
    QTest::newRow("name with markup")
        << reportfixture::sealed(QStringLiteral("Box <b>&Co %1"))
        << QStringList{QStringLiteral("<b>M1</b></font> Box &lt;b&gt;&amp;Co %1<br>")}
        << QStringList{QStringLiteral("Box <b>")};
    // The null name is passed explicitly, because leaving out the argument would give the
    // fixture's default name.
    QTest::newRow("unnamed") << reportfixture::sealed(QString())
                             << QStringList{QStringLiteral("<b>M1</b></font> (unnamed)<br>")}
                             << QStringList{};
}

void TestReportDocument::drawingCaption() {
    QFETCH(BoxModel, model);
    QFETCH(QStringList, has);
    QFETCH(QStringList, hasNot);
    const QStringList cells = drawingCells(html({model}));
    QVERIFY(!cells.isEmpty());
    // drawingCells() captures without the closing tag. It is put back so that a row can demand
    // that a text ends the cell.
    const QString cell = cells[0] + QStringLiteral("</td>");
    for (const QString& part : has)
        QVERIFY2(cell.contains(part), qPrintable(cell));
    for (const QString& part : hasNot)
        QVERIFY2(!cell.contains(part), qPrintable(cell));
}

QTEST_MAIN(TestReportDocument)
#include "tst_reportdocument.moc"
