/*
 * Checks the model data tables of the report: driver, set-up, enclosure and results, and how they
 * are spread over pages. Models come from reportfixture or the small builders below, and table()
 * picks one table out of the HTML that modelDataTables() returns. rowValues() and writtenRows()
 * then read cells and labels from it with regular expressions that depend on the exact cell
 * attributes. Expected figures are worked out by hand or from the formula, as the comments beside
 * them show. Two further tests cover page breaks with a real layout measurement and the text of a
 * finished PDF.
 */
#include "pdfreport.h"
#include "portgeo.h"
#include "ppcore.h"
#include "reportfixture.h"
#include "reportparts.h"
#include "reportpdf.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <numbers>

using reportdoc::Entry;

namespace {

// Stands in a cell for a value that a model does not have. Comparisons are made on the HTML
// string, so this must match the report's markup character by character; the same goes for the
// page break below.
const QString kDash = QStringLiteral("<font color='#B4B4B4'>&ndash;</font>");
const QString kBreak = QStringLiteral("<div class='pagebreak'></div>");

QList<Entry> entriesOf(const QList<BoxModel>& models, const PdfReportOptions& options = {}) {
    return reportdoc::buildEntries(models, options);
}

// The table with that title among the model data tables; empty when it is not written.
QString table(const QList<BoxModel>& models, const QString& title,
              const PdfReportOptions& options = {}) {
    // The closing tag is part of the comparison, so a title has to match completely and not just
    // as the beginning of a longer one.
    for (const QString& t : reportdoc::modelDataTables(entriesOf(models, options), options))
        if (t.startsWith(QStringLiteral("<h3>%1</h3>").arg(title))) return t;
    return {};
}

// The value cells of the row with that label, in column order; empty when the row is left out.
QStringList rowValues(const QString& html, const QString& label) {
    // The ">" in front and the "</td>" behind tie the search to the whole content of a cell.
    // Searching for "Port" thus passes over "Front port" and "Port ends". Labels must be given as
    // HTML, entities and tags included.
    const qsizetype at = html.indexOf(QStringLiteral(">") + label + QStringLiteral("</td>"));
    if (at < 0) return {};
    // Cuts at the end of this row; without that the pattern below would also collect the values of
    // all rows after it.
    const QString row = html.mid(at, html.indexOf(QStringLiteral("</tr>"), at) - at);
    QStringList values;
    // Value cells are recognised by their right alignment, with or without the shading of
    // alternate rows. The explanatory cell at the end of a row has no such attribute and is
    // skipped.
    const QRegularExpression cell(QStringLiteral("<td(?: bgcolor='#F6F6F6')? align='right'>(.*?)"
                                                 "</td>"));
    for (auto it = cell.globalMatch(row); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

// The labels of the rows written, each with whether it is shaded.
QList<std::pair<QString, bool>> writtenRows(const QString& html) {
    QList<std::pair<QString, bool>> rows;
    // Matches the first cell of a row, plain or in the row shading colour. The heading row uses a
    // different background and so does not count as a written row.
    const QRegularExpression row(QStringLiteral("<tr><td( bgcolor='#F6F6F6')?>(.*?)</td>"));
    for (auto it = row.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rows.append({m.captured(2), !m.captured(1).isEmpty()});
    }
    return rows;
}

// For shape 1 the sizes are width and height of bore and mouth in mm. For any other shape w and
// mouthW are diameters, while h and mouthH are ignored. A mouth size of 0 means the line keeps its
// bore to the end.
BoxModel lineOf(int shape, double length_cm, double w, double h, double mouthW, double mouthH) {
    BoxModel m = reportfixture::line(QStringLiteral("Line"));
    m.lineShape = shape;
    m.lineLength_cm = length_cm;
    if (shape == 1) {
        m.lineWidth_mm = w;
        m.lineHeight_mm = h;
        m.lineMouthWidth_mm = mouthW;
        m.lineMouthHeight_mm = mouthH;
    } else {
        m.lineDiameter_mm = w;
        m.lineMouthDiameter_mm = mouthW;
    }
    // Has to come after the sizes are set, as the results stored in the model are computed from
    // them. A caller that changes a field the results depend on must do this again.
    pp::computeDerivedResults(m);
    return m;
}

// Starts from the 4th-order fixture and adds what the second chamber's port needs: tuning, losses
// and a flare setting. The front port gets a width of 80 mm, unlike the 90 mm of the other, so the
// tests can tell from the size which port a cell describes.
BoxModel sixthOrder(int rearFlare, int frontFlare) {
    BoxModel m = reportfixture::bandpass4(QStringLiteral("Sixth"));
    m.encType = 4;
    m.fb = 40;
    m.QL = 7;
    m.portFlare = rearFlare;
    m.portFrontFlare = frontFlare;
    m.portFrontWidth_mm = 80;
    pp::computeDerivedResults(m);
    return m;
}

// Height of an HTML fragment laid out 657 CSS px wide, as the page painter measures it.
double measure96(const QString& fragment) {
    QTextDocument doc;
    // A QTextDocument has a margin of its own by default, which would be added above and below
    // each fragment and make every measured height too large.
    doc.setDocumentMargin(0);
    // The shared document head brings in the report's style rules. Measured without them, the
    // fragment would have other fonts and spacing than on the page.
    doc.setHtml(reportdoc::documentHead() + fragment + QStringLiteral("</body></html>"));
    doc.setTextWidth(657);
    return doc.size().height();
}

} // namespace

// The tests for single tables come first, then page fitting and the finished PDF, which build on
// all of them. Functions ending in _data supply the rows for their namesakes.
class TestReportTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void trimmedNumbers_data();
    void trimmedNumbers();
    void driverColumns_data();
    void driverColumns();
    void sealedBoxesOnly();
    void setUpTable_data();
    void setUpTable();
    void ports_data();
    void ports();
    void lineRows_data();
    void lineRows();
    void resultRows();
    void pageFit();
    void inThePdf();
};

// Keeps the report code away from the standard paths of the user running the tests; it must happen
// before the first report is built.
void TestReportTables::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

// The results fit three significant digits with trailing zeros removed. For example 9.999 rounds
// to 10.0 and is written 10, 123.6 becomes 124, and 0.05 keeps both decimals.
void TestReportTables::trimmedNumbers_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("20") << 20.0 << QStringLiteral("20");
    QTest::newRow("7.5") << 7.5 << QStringLiteral("7.5");
    QTest::newRow("12.34") << 12.34 << QStringLiteral("12.3");
    QTest::newRow("123.6") << 123.6 << QStringLiteral("124");
    QTest::newRow("9.999") << 9.999 << QStringLiteral("10");
    QTest::newRow("0.05") << 0.05 << QStringLiteral("0.05");
    QTest::newRow("0") << 0.0 << QStringLiteral("0");
}

void TestReportTables::trimmedNumbers() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(reportdoc::trim(x), text);
}

// Equal drivers in several models share one "All models" column; a single differing value, here
// Xmax, gives each model its own. One model alone is headed M1. The explanation column depends on
// the number of columns, not of models: five equal drivers keep it, five different ones lose it.
void TestReportTables::driverColumns_data() {
    QTest::addColumn<QList<double>>("xmax"); // one model per value
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("parameterWidth");
    QTest::addColumn<QString>("hintWidth"); // empty: no "What it is" column
    QTest::newRow("three equal drivers")
        << QList<double>{4, 4, 4} << QStringList{QStringLiteral("All models")}
        << QStringLiteral("24%") << QStringLiteral("62%");
    // With three model columns the label and explanation take 24 % and 40 %, which leaves 36 % for
    // the values. With one shared column the widths are 24 + 14 + 62 = 100 %.
    QTest::newRow("one Xmax differs")
        << QList<double>{4, 4.5, 4}
        << QStringList{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")}
        << QStringLiteral("24%") << QStringLiteral("40%");
    QTest::newRow("one model") << QList<double>{4} << QStringList{QStringLiteral("M1")}
                               << QStringLiteral("24%") << QStringLiteral("40%");
    QTest::newRow("five different models")
        << QList<double>{4, 5, 6, 7, 8}
        << QStringList{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3"),
                       QStringLiteral("M4"), QStringLiteral("M5")}
        << QStringLiteral("21%") << QString();
    QTest::newRow("five equal drivers")
        << QList<double>{4, 4, 4, 4, 4} << QStringList{QStringLiteral("All models")}
        << QStringLiteral("24%") << QStringLiteral("62%");
}

void TestReportTables::driverColumns() {
    QFETCH(QList<double>, xmax);
    QFETCH(QStringList, columns);
    QFETCH(QString, parameterWidth);
    QFETCH(QString, hintWidth);
    QList<BoxModel> models;
    for (double x : xmax) {
        models << reportfixture::sealed();
        models.last().xmax_mm = x;
    }
    const QList<Entry> entries = entriesOf(models);
    const QString driver = table(models, QStringLiteral("Driver (per driver, as entered)"));
    QVERIFY(driver.contains(QStringLiteral("<h3>Driver (per driver, as entered)</h3><table "
                                           "cellspacing='0' cellpadding='3' width='100%'><tr><td "
                                           "bgcolor='#E9E9E9' width='%1'><b>Parameter</b></td>")
                                .arg(parameterWidth)));
    // The shared column has a neutral grey heading, because no single model's colour would be
    // right for it. Columns for single models carry the colour of their entry with white text.
    if (columns.size() == 1 && columns[0] == QLatin1String("All models")) {
        QVERIFY(driver.contains(QStringLiteral("<td bgcolor='#E9E9E9' align='right' "
                                               "width='14%'><b>All models</b></td>")));
    } else {
        for (qsizetype i = 0; i < columns.size(); ++i)
            QVERIFY(driver.contains(QStringLiteral("<td bgcolor='%1' align='right'><font "
                                                   "color='#FFFFFF'><b>%2</b></font></td>")
                                        .arg(entries[i].colour.name(), columns[i])));
        QVERIFY(!driver.contains(QStringLiteral("All models")));
    }
    // The number of value cells must agree with the headings, or values would stand under the
    // wrong model.
    QCOMPARE(rowValues(driver, QStringLiteral("X<sub>max</sub> (mm)")).size(), columns.size());
    // For five different drivers the explanation column has to vanish from all the tables, not
    // just from this one, so the loop goes through the whole list.
    if (hintWidth.isEmpty()) {
        // No hint column in any table.
        for (const QString& t : reportdoc::modelDataTables(entries, {}))
            QVERIFY(!t.contains(QStringLiteral("What it is")));
    } else {
        QVERIFY(driver.contains(QStringLiteral("<td bgcolor='#E9E9E9' width='%1'><b>&nbsp;&nbsp;"
                                               "What it is</b></td></tr>")
                                    .arg(hintWidth)));
        QVERIFY(driver.contains(QStringLiteral("<td><font color='#555555'>&nbsp;&nbsp;Free-air "
                                               "resonance of the driver</font></td></tr>")));
    }
    // fs 28 Hz with one decimal, Qts 4 · 0.45 / 4.45 = 0.4045 with three, Sd 330 cm² with one.
    QCOMPARE(rowValues(driver, QStringLiteral("f<sub>s</sub> (Hz)")).value(0),
             QStringLiteral("28.0"));
    QCOMPARE(rowValues(driver, QStringLiteral("Q<sub>ts</sub>")).value(0), QStringLiteral("0.404"));
    QCOMPARE(rowValues(driver, QStringLiteral("S<sub>d</sub> (cm&sup2;)")).value(0),
             QStringLiteral("330.0"));
    QCOMPARE(rowValues(driver, QStringLiteral("P<sub>e</sub> (W)")).value(0),
             QStringLiteral("300"));
}

// With nothing but sealed boxes, rows about ports and lines have no value for any model and are
// left out. The shading must alternate over the rows actually written; if it followed the full
// list of possible rows, gaps would put two equal shades next to each other.
void TestReportTables::sealedBoxesOnly() {
    BoxModel sized = reportfixture::sealed();
    // One known side is enough for the size row to appear. The unknown sides are written as
    // "auto", while the first box, with no side given, gets the dash.
    sized.boxHeight_mm = 400;
    const QString enclosure = table({reportfixture::sealed(), sized}, QStringLiteral("Enclosure"));
    const QList<std::pair<QString, bool>> rows = writtenRows(enclosure);
    const QList<std::pair<QString, bool>> expected = {
        {QStringLiteral("Type"), false},
        {QStringLiteral("Box volume (L)"), true},
        {QStringLiteral("Inside size (mm)"), false},
        {QStringLiteral("&alpha; (V<sub>as</sub> / V<sub>b</sub>)"), true},
        {QStringLiteral("F<sub>c</sub> (Hz)"), false},
        {QStringLiteral("Q<sub>tc</sub>"), true},
    };
    // Compared before the loop, which uses one index for both lists and would run past the end of
    // the shorter one.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].first, expected[i].first);
        QCOMPARE(rows[i].second, expected[i].second);
    }
    // The extra parentheses are needed: the preprocessor would otherwise take the comma between
    // the braces for one between macro arguments.
    QCOMPARE(rowValues(enclosure, QStringLiteral("Inside size (mm)")),
             (QStringList{kDash, QStringLiteral("auto &times; 400 &times; auto")}));
    // α = Vas / Vb = 60 / 30.
    QCOMPARE(rowValues(enclosure, QStringLiteral("&alpha; (V<sub>as</sub> / V<sub>b</sub>)")),
             (QStringList{QStringLiteral("2.00"), QStringLiteral("2.00")}));
    // fc = fs · √(1 + α) = 28 · √3 = 48.5 Hz.
    QCOMPARE(rowValues(enclosure, QStringLiteral("F<sub>c</sub> (Hz)")).value(0),
             QStringLiteral("48.5"));
}

// Wiring 0 is series, 1 parallel and 2 separate amplifiers, and the word is left out when there is
// a single driver or pair. With mounting 1 the driver count is a count of isobaric pairs. A filter
// is described by its slope, 6 dB per octave for each order, so order 4 gives 24 dB/oct.
void TestReportTables::setUpTable_data() {
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<int>("mounting");
    QTest::addColumn<double>("addedMass");
    QTest::addColumn<int>("hpfOrder");
    QTest::addColumn<QStringList>("values"); // drivers, added mass, filter; empty: no table

    // One plainly mounted driver without added mass or filter has nothing to report, so no Set-up
    // table is written at all.
    QTest::newRow("nothing extra") << 1 << 0 << 0 << 0.0 << 0 << QStringList{};
    QTest::newRow("two in parallel")
        << 2 << 1 << 0 << 0.0 << 0
        << QStringList{QStringLiteral("2 drivers, parallel"), kDash, kDash};
    QTest::newRow("three on their own amplifiers")
        << 3 << 2 << 0 << 0.0 << 0
        << QStringList{QStringLiteral("3 drivers, separate amps"), kDash, kDash};
    QTest::newRow("one isobaric pair")
        << 1 << 0 << 1 << 0.0 << 0 << QStringList{QStringLiteral("1 isobaric pair"), kDash, kDash};
    QTest::newRow("two isobaric pairs in series")
        << 2 << 0 << 1 << 0.0 << 0
        << QStringList{QStringLiteral("2 isobaric pairs, series"), kDash, kDash};
    QTest::newRow("added mass") << 1 << 0 << 0 << 12.5 << 0
                                << QStringList{QStringLiteral("1 driver"), QStringLiteral("12.5"),
                                               kDash};
    QTest::newRow("subsonic filter") << 1 << 0 << 0 << 0.0 << 4
                                     << QStringList{QStringLiteral("1 driver"), kDash,
                                                    QStringLiteral("24 dB/oct high-pass at 25 Hz")};
}

void TestReportTables::setUpTable() {
    QFETCH(int, drivers);
    QFETCH(int, wiring);
    QFETCH(int, mounting);
    QFETCH(double, addedMass);
    QFETCH(int, hpfOrder);
    QFETCH(QStringList, values);
    BoxModel m = reportfixture::sealed();
    m.numDrivers = drivers;
    m.wiringMode = wiring;
    m.mounting = mounting;
    m.addedMass_g = addedMass;
    m.hpfOrder = hpfOrder;
    // Set in all rows, also where the order is 0. Those rows still expect a dash or no table,
    // which shows that the order alone switches the filter on.
    m.hpfFreq = 25;
    const QString setUp = table({m}, QStringLiteral("Set-up"));
    if (values.isEmpty()) {
        QVERIFY(setUp.isEmpty());
        // Without a table there are no cells to look at, and the list of expected values is empty,
        // so indexing it below would be invalid.
        return;
    }
    // No fallback is given for this row, unlike the two below: as soon as the table exists, the
    // number of drivers must be in it.
    QCOMPARE(rowValues(setUp, QStringLiteral("Drivers")).value(0), values[0]);
    // A row with nothing to show for any model is left out.
    QCOMPARE(rowValues(setUp, QStringLiteral("Added cone mass (g)")).value(0, kDash), values[1]);
    QCOMPARE(rowValues(setUp, QStringLiteral("Subsonic filter")).value(0, kDash), values[2]);
}

// The cells give count, opening and how the ends are shaped. A 4th-order bandpass has its port in
// front, so the Port cell is empty for it. With two ports the flares are named separately if they
// differ and in one common phrase if they are equal.
void TestReportTables::ports_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("frontPort");
    QTest::addColumn<QString>("ends");

    // Shape 1 is a slot, described by width and height; the round ports are described by the width
    // alone, as a diameter.
    BoxModel slotPorts = reportfixture::vented();
    slotPorts.portShape = 1;
    slotPorts.portWidth_mm = 100;
    slotPorts.portHeight_mm = 50;
    slotPorts.numPorts = 2;
    slotPorts.portFlare = 1;
    QTest::newRow("two slots") << slotPorts << QStringLiteral("2 &times; 100 &times; 50 mm")
                               << kDash << QStringLiteral("one flared");
    QTest::newRow("round tube") << reportfixture::vented()
                                << QStringLiteral("1 &times; &Oslash;100 mm") << kDash
                                << QStringLiteral("straight");
    QTest::newRow("4th-order bandpass, its port in front")
        << reportfixture::bandpass4() << kDash << QStringLiteral("1 &times; &Oslash;90 mm")
        << QStringLiteral("straight");
    QTest::newRow("6th-order bandpass, flares differ")
        << sixthOrder(2, 0) << QStringLiteral("1 &times; &Oslash;90 mm")
        << QStringLiteral("1 &times; &Oslash;80 mm")
        << QStringLiteral("rear both flared, front straight");
    QTest::newRow("6th-order bandpass, same flares")
        << sixthOrder(1, 1) << QStringLiteral("1 &times; &Oslash;90 mm")
        << QStringLiteral("1 &times; &Oslash;80 mm") << QStringLiteral("one flared");
}

void TestReportTables::ports() {
    QFETCH(BoxModel, model);
    QFETCH(QString, port);
    QFETCH(QString, frontPort);
    QFETCH(QString, ends);
    // A sealed box beside it, so every row is written.
    const QString enclosure = table({model, reportfixture::sealed()}, QStringLiteral("Enclosure"));
    // A row that has no value for either model is left out.
    QCOMPARE(rowValues(enclosure, QStringLiteral("Port")).value(0, kDash), port);
    QCOMPARE(rowValues(enclosure, QStringLiteral("Front port")).value(0, kDash), frontPort);
    QCOMPARE(rowValues(enclosure, QStringLiteral("Port ends")).value(0), ends);
    // The pipe resonance, the first mode of a tube open at both ends: c / (2·Leff), with
    // Leff = n·A·c² / ((2π·fb)²·Vb).
    const portgeo::PortSpec spec = portgeo::mainPort(model);
    const double c = pp::g_C;
    const double w = 2 * std::numbers::pi * spec.tuning;
    const double leff = spec.count * portgeo::portArea(spec) * c * c / (w * w * spec.volume);
    QCOMPARE(rowValues(enclosure, QStringLiteral("Port pipe resonance (Hz)")).value(0),
             QString::number(c / (2 * leff), 'f', 0));
    // A default-constructed description stands for "no such port" and must yield the dash, not a
    // port with zero size.
    QCOMPARE(reportdoc::portCell(portgeo::PortSpec{}), kDash);
}

// Each row lists labels and the values expected for them; the two lists run in parallel and must
// have the same length. Several values show rounding: a bore of 78.5 cm² is written 79, a wall of
// 0.377 m² is written 0.38.
void TestReportTables::lineRows_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");

    const QStringList geometry = {
        QStringLiteral("Line length (m)"),
        QStringLiteral("Line bore"),
        QStringLiteral("Line mouth"),
        QStringLiteral("Bore area (cm&sup2;)"),
        QStringLiteral("Wall area (m&sup2;)"),
        QStringLiteral("Stuffing (kg/m&sup3;)"),
        QStringLiteral("Far end"),
        QStringLiteral("Driver position (%)"),
    };
    // Ø100 mm, 1.2 m: bore π · 0.05² m² = 78.5 cm²; lining π · 0.1 m · 1.2 m = 0.377 m².
    QTest::newRow("round, 1.2 m")
        << lineOf(0, 120, 100, 0, 0, 0) << geometry
        << QStringList{QStringLiteral("1.20"),         QStringLiteral("&Oslash;100 mm"),
                       QStringLiteral("same as bore"), QStringLiteral("79"),
                       QStringLiteral("0.38"),         QStringLiteral("none"),
                       QStringLiteral("open"),         QStringLiteral("at the end")};
    // 200 × 100 mm tapering to 100 × 100 mm over 1.5 m: bore 0.02 m² = 200 cm²; perimeters
    // 0.6 and 0.4 m, lining 0.5 m · 1.5 m = 0.75 m².
    QTest::newRow("rectangular, tapered") << lineOf(1, 150, 200, 100, 100, 100) << geometry
                                          << QStringList{QStringLiteral("1.50"),
                                                         QStringLiteral("200 &times; 100 mm"),
                                                         QStringLiteral("100 &times; 100 mm"),
                                                         QStringLiteral("200"),
                                                         QStringLiteral("0.75"),
                                                         QStringLiteral("none"),
                                                         QStringLiteral("open"),
                                                         QStringLiteral("at the end")};
    // Ø150 mm to a Ø100 mm mouth over 2 m: π · 0.15² / 4 = 176.7 cm²; lining
    // π · (0.15 + 0.1) / 2 · 2 = 0.785 m².
    BoxModel mouth = lineOf(0, 200, 150, 0, 100, 0);
    // Stuffing, far end and driver position each leave their default here, so the words "none",
    // "open" and "at the end" from the rows above give way to 7.5, "closed" and 12.5.
    mouth.lineStuffing_kgm3 = 7.5;
    mouth.lineClosedEnd = 1;
    mouth.lineDriverOffset_pct = 12.5;
    QTest::newRow("round with mouth, stuffed, closed")
        << mouth << geometry
        << QStringList{QStringLiteral("2.00"),           QStringLiteral("&Oslash;150 mm"),
                       QStringLiteral("&Oslash;100 mm"), QStringLiteral("177"),
                       QStringLiteral("0.79"),           QStringLiteral("7.5"),
                       QStringLiteral("closed"),         QStringLiteral("12.5")};
    // With a second driver the far end is neither open nor closed; the cell names the driver there
    // and adds that it is reversed. Its own position row appears as well.
    BoxModel dual = lineOf(0, 120, 100, 0, 0, 0);
    dual.lineDualDriver = 1;
    dual.lineDualFlip = 1;
    dual.lineDriver2Offset_pct = 20;
    QTest::newRow("a driver at each end")
        << dual << QStringList{QStringLiteral("Far end"), QStringLiteral("Driver 2 position (%)")}
        << QStringList{QStringLiteral("driver 2 (reversed)"), QStringLiteral("20")};
    // Open 1.2 m, Ø100 mm: c / (4 · (1.2 m + 0.61 · 0.05 m)) = 344 / 4.922 = 69.9 Hz.
    QTest::newRow("open, tuned") << lineOf(0, 120, 100, 0, 0, 0)
                                 << QStringList{QStringLiteral("Quarter-wave (Hz)")}
                                 << QStringList{QStringLiteral("69.9")};
    BoxModel damped = lineOf(0, 120, 100, 0, 0, 0);
    damped.lineStuffing_kgm3 = 20;
    // lineOf() computed the results for an empty line. They are computed again with the stuffing
    // in place, so that the quarter-wave peak is found to be damped; the cell then gives the
    // frequency of the empty line in brackets.
    pp::computeDerivedResults(damped);
    QTest::newRow("stuffed until no peak is left")
        << damped << QStringList{QStringLiteral("Quarter-wave (Hz)")}
        << QStringList{QStringLiteral("damped<br>(69.9 empty)")};
}

// The sealed box beside the line has no value in these rows, so each comparison expects exactly
// two cells, the value and a dash. This also shows that the columns stay aligned with the models.
void TestReportTables::lineRows() {
    QFETCH(BoxModel, model);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    const QString enclosure = table({model, reportfixture::sealed()}, QStringLiteral("Enclosure"));
    for (qsizetype i = 0; i < labels.size(); ++i)
        QCOMPARE(rowValues(enclosure, labels[i]), (QStringList{values[i], kDash}));
    // A line with one driver leaves the row without a value for both models, and it must then be
    // absent and not filled with dashes.
    if (!model.lineDualDriver)
        QVERIFY(rowValues(enclosure, QStringLiteral("Driver 2 position (%)")).isEmpty());
}

// A sealed box has one lower limit frequency, a bandpass has a range from the lower to the upper
// edge, so the same row shows one number or two. The options go to both the entries and the table,
// as the figures depend on the power.
void TestReportTables::resultRows() {
    PdfReportOptions options;
    options.power = 8;
    const QList<BoxModel> models = {reportfixture::sealed(), sixthOrder(0, 0)};
    const QList<Entry> entries = entriesOf(models, options);
    const QString results = table(models, QStringLiteral("Results"), options);

    const BoxModel& sixth = entries[1].model;
    QCOMPARE(rowValues(results, QStringLiteral("&minus;3 dB point (Hz)")),
             (QStringList{QString::number(models[0].f3, 'f', 1),
                          QStringLiteral("%1&ndash;%2")
                              .arg(QString::number(sixth.passbandLow, 'f', 1),
                                   QString::number(sixth.passbandHigh, 'f', 1))}));
    QCOMPARE(rowValues(results, QStringLiteral("Power in the model (W)")),
             (QStringList{QStringLiteral("8"), QStringLiteral("8")}));
    QVERIFY(results.contains(QStringLiteral("&nbsp;&nbsp;Total for all drivers, with 8 W per "
                                            "model</font>")));
    // The amplifier holds V = √(P·Re) = √(8 W · 3.4 Ω) = 5.22 V at every frequency; the current
    // is largest at the lowest impedance, I = V/Zmin.
    const double z = entries[0].summary.minZ;
    // Limits the minimum impedance before it is used as a divisor. Between 3.4 and 4 Ω the current
    // lies between 5.22 / 3.4 = 1.53 A and 5.22 / 4 = 1.30 A.
    QVERIFY(z > 3.4 && z < 4); // about the coil resistance
    QCOMPARE(rowValues(results, QStringLiteral("Amplifier voltage (V RMS)")).value(0),
             QStringLiteral("5.2"));
    QCOMPARE(rowValues(results, QStringLiteral("Amplifier current (A RMS)")).value(0),
             QString::number(std::sqrt(8 * 3.4) / z, 'f', 1));
    // Two port checks: each line starts with the port's first word in lower case.
    const QStringList speeds = rowValues(results, QStringLiteral("Peak port air speed (m/s)"));
    QCOMPARE(speeds.value(0), kDash);
    const QStringList lines = speeds.value(1).split(QStringLiteral("<br>"));
    // Must hold before the two lines are accessed by index. The front port is listed first, and
    // its line ends with the frequency of the peak.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("front ")) &&
                 lines[0].endsWith(QStringLiteral(" Hz")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("rear ")), qPrintable(lines[1]));
    QCOMPARE(rowValues(results, QStringLiteral("Rated power, all drivers (W)")),
             (QStringList{QStringLiteral("300"), QStringLiteral("300")}));
    QVERIFY(results.contains(QStringLiteral("Largest travel from 20 Hz up, and where")));
}

// Page breaks are placed by measuring each table and comparing it with the room left. The page
// heights here are derived from measured table heights and not fixed, so the cases hold whatever
// fonts the machine has.
void TestReportTables::pageFit() {
    const QList<Entry> entries = entriesOf({reportfixture::sealed(), reportfixture::vented()});
    const QStringList tables = reportdoc::modelDataTables(entries, {});
    QCOMPARE(tables.size(), 3); // driver, enclosure, results
    const QString head = reportdoc::modelDataHead(entries, 657);
    // Drops everything in front of the model data. Page breaks that belong to earlier parts of the
    // report would otherwise be found too.
    const auto section = [&](const QString& doc) {
        return doc.mid(doc.indexOf(QStringLiteral("<h2>Model data</h2>")));
    };

    // Without a measuring function the blocks follow each other.
    const QString plain = section(reportdoc::buildHtml(entries, {}, 657, 300, {}, 0));
    QVERIFY(!plain.contains(kBreak));
    QVERIFY(plain.contains(tables[0] + tables[1] + tables[2] + reportdoc::glossaryBlock()));

    const double h0 = measure96(head);
    const double h1 = measure96(tables[0]);
    const double h2 = measure96(tables[1]);
    QVERIFY(h0 > 0 && h1 > 0 && h2 > h1 / 2);
    // The enclosure table does not fit under the head and driver table, but on a page alone.
    const double page = h0 + h1 + h2 / 2;
    QVERIFY(h2 < page);
    const QString fitted = section(reportdoc::buildHtml(entries, {}, 657, 300, measure96, page));
    QVERIFY(fitted.contains(tables[0] + kBreak + tables[1]));
    // A table taller than a page is appended as it comes.
    const QString tall =
        section(reportdoc::buildHtml(entries, {}, 657, 300, measure96, (h2 + h1) / 2));
    QVERIFY(tall.contains(tables[0] + tables[1]));
}

// Two identical lines show the difference between the tables: the driver table merges them into
// "All models", while enclosure and results keep a column for each model even though the values
// are equal.
void TestReportTables::inThePdf() {
    const QList<BoxModel> models = {lineOf(0, 120, 100, 0, 0, 0), lineOf(0, 120, 100, 0, 0, 0)};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tables.pdf"));
    QVERIFY(PdfReport::writeReport(path, models, {}));
    const QString text = reportpdf::text(path);
    // Markup is gone in the text read back, so a subscript joins its letter, as in "fs", and the
    // cells of a row follow each other from left to right.
    const QStringList phrases = {
        QStringLiteral("Driver (per driver, as entered) Parameter All models What it is"),
        QStringLiteral("fs (Hz) 28.0 Free-air resonance of the driver"),
        QStringLiteral("Enclosure Parameter M1 M2"),
        QStringLiteral("Type Line Line"),
        QStringLiteral("Bore area (cm²) 79 79"),
        QStringLiteral("Wall area (m²) 0.38 0.38"),
        QStringLiteral("Results Parameter M1 M2"),
    };
    for (const QString& phrase : phrases)
        QVERIFY2(text.contains(phrase), qPrintable(phrase));
    // Neither line has extra drivers, added mass or a filter, so the title of that table must not
    // turn up anywhere in the PDF.
    QVERIFY(!text.contains(QStringLiteral("Set-up")));
}

QTEST_MAIN(TestReportTables)
#include "tst_reporttables.moc"
