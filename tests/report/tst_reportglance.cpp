/*
 * Checks the summary table of the PDF report, first as the HTML that reportdoc::glanceTable
 * returns and then as text read back from a written PDF. The HTML tests pass models through
 * buildEntries and glanceTable, cut the result into rows and cells by pattern and compare them
 * column by column, so a change to the markup shows up here as much as a change to a value. The
 * models come from reportfixture and are adjusted field by field; several are put through
 * computeDerivedResults again so that the stored results match the new inputs. The PDF tests write
 * into a temporary directory and look for phrases in the extracted text.
 */
#include "incompletedriver.h"
#include "pdfreport.h"
#include "reportfixture.h"
#include "reportparts.h"
#include "reportpdf.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using reportdoc::Entry;

namespace {

// What a cell holds when its value is missing or does not apply. It is compared as a whole cell
// and also placed inside regular expressions in limits_data, which works because it has no
// character that is special in a pattern.
const QString kDash = QStringLiteral("<font color='#B4B4B4'>&ndash;</font>");
// Expected in Limits when nothing is exceeded and nothing was left unchecked. A box without a port
// or a driver without an Xmax still gets it.
const QString kOk = QStringLiteral("<font color='#15803D'><b>OK</b></font>");

// The cells of every data row: swatch colour, then Model … Limits, with the shade of each.
struct Row {
    // The bgcolor of the narrow first cell, which is not counted among the cells below.
    QString swatch;
    // The whole bgcolor attribute with its leading space, or empty for a cell without one; index
    // for index with cells.
    QStringList shades;
    QStringList cells;
};

// Skips the header row, whose first cell has no swatch width. The patterns accept just the
// attribute layout written here, so a cell with other attributes drops out of the result; the
// count of eight in headerAndShading brings that to light.
QList<Row> rowsOf(const QString& table) {
    QList<Row> rows;
    // The lazy group stops at the first closing tag; a greedy one would run to the last and merge
    // the rows. The dot does not match a newline, so a row has to stand on one line.
    const QRegularExpression tr(QStringLiteral("<tr><td width='14' bgcolor='([^']*)'></td>(.*?)"
                                               "</tr>"));
    // Both attributes are optional but their order is fixed, shade before alignment. The alignment
    // group does not capture, which keeps the content at group 2.
    const QRegularExpression td(QStringLiteral("<td( bgcolor='[^']*')?(?: align='right')?>(.*?)"
                                               "</td>"));
    for (auto it = tr.globalMatch(table); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Row row{m.captured(1), {}, {}};
        for (auto c = td.globalMatch(m.captured(2)); c.hasNext();) {
            const QRegularExpressionMatch cell = c.next();
            row.shades << cell.captured(1);
            row.cells << cell.captured(2);
        }
        rows << row;
    }
    return rows;
}

// Indexes into Row::cells, in printed order. They start at the model cell, because rowsOf takes
// the swatch off before it splits the rest.
enum Column { ModelCol, EnclosureCol, LowCol, LevelCol, TravelCol, PortCol, LoadCol, LimitsCol };

// value(0) gives an empty Row when no row matched, and the tests read its cells with value() too,
// so a broken table ends in a failed comparison and not in an index out of range.
Row rowOf(const BoxModel& m, const PdfReportOptions& options = {}) {
    const QList<Row> rows = rowsOf(reportdoc::glanceTable(reportdoc::buildEntries({m}, options)));
    return rows.value(0);
}

// fs 45 Hz, Qts 0.35, Vas 20 L, Re 6 Ω, Sd 132 cm², and no Qes, Qms, Mms or BL: nothing the
// results or the limits need can be worked out.
BoxModel incomplete(int encType) {
    BoxModel m = incompleteDriverModel(encType);
    m.name = QStringLiteral("Incomplete");
    // With a limit present, "not checked" can be put down to the travel that cannot be worked out.
    // A missing Xmax would not show that, as it reads OK by itself (see the "no Xmax" row).
    m.xmax_mm = 5;
    pp::computeDerivedResults(m);
    return m;
}

// Turns the fourth-order fixture into type 4 by adding a second tuning and its losses. The 40 Hz
// set here is the first of the two tunings printed; the 55 Hz comes with the fixture.
BoxModel sixthOrder() {
    BoxModel m = reportfixture::bandpass4(QStringLiteral("Sixth"));
    m.encType = 4;
    m.fb = 40;
    m.QL = 7;
    m.portFrontWidth_mm = 80;
    // The type and the tuning changed after the fixture was built, so the derived fields are
    // worked out again.
    pp::computeDerivedResults(m);
    return m;
}

// An open line of fixed size. Without stuffing the enclosure cell gives the quarter-wave
// frequency, with 20 kg/m³ it says "damped". The 1.2305 m in the expected frequency is the 1.2 m
// plus 0.61 times the 50 mm radius, the usual end correction.
BoxModel lineOf(double stuffing) {
    BoxModel m = reportfixture::line();
    m.lineLength_cm = 120;
    m.lineDiameter_mm = 100;
    m.lineStuffing_kgm3 = stuffing;
    pp::computeDerivedResults(m);
    return m;
}

// Leaves the other options at their defaults, so a difference between two rows of a test comes
// from the model or the power.
PdfReportOptions atPower(double watts) {
    PdfReportOptions options;
    options.power = watts;
    return options;
}

} // namespace

class TestReportGlance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void headerAndShading();
    void modelCell_data();
    void modelCell();
    void enclosureCell_data();
    void enclosureCell();
    void lowAndLevel_data();
    void lowAndLevel();
    void limits_data();
    void limits();
    void inThePdf();
    void incompleteModelInThePdf();
};

void TestReportGlance::initTestCase() {
    // Redirects the writable standard locations to test directories, so a run stays away from the
    // user's own files there.
    QStandardPaths::setTestModeEnabled(true);
}

// Three models are the fewest that show the shading come on and go off again.
void TestReportGlance::headerAndShading() {
    const QList<Entry> entries = reportdoc::buildEntries(
        {reportfixture::sealed(), reportfixture::vented(), reportfixture::bandpass4()}, {});
    const QString table = reportdoc::glanceTable(entries);
    // Markers: alignment, width attribute, title. The arg() with three arguments fills them in one
    // pass, so the percent sign in a width is not taken for a marker.
    const QString head = QStringLiteral("<td bgcolor='#E9E9E9' align='%1'%2><b>%3</b></td>");
    // Fixes the order, widths and titles of the columns. The widths add up to 98 %, which leaves
    // the rest to the swatch column, whose header cell has neither width nor text.
    QVERIFY(table.startsWith(
        QStringLiteral("<table cellspacing='0' cellpadding='4' width='100%'><tr>") +
        head.arg(QStringLiteral("left"), QString(), QString()) +
        head.arg(QStringLiteral("left"), QStringLiteral(" width='26%'"), QStringLiteral("Model")) +
        head.arg(QStringLiteral("left"), QStringLiteral(" width='20%'"),
                 QStringLiteral("Enclosure")) +
        head.arg(QStringLiteral("right"), QStringLiteral(" width='8%'"),
                 QStringLiteral("&minus;3&nbsp;dB<br>Hz")) +
        head.arg(QStringLiteral("right"), QStringLiteral(" width='7%'"),
                 QStringLiteral("Level<br>dB")) +
        head.arg(QStringLiteral("right"), QStringLiteral(" width='11%'"),
                 QStringLiteral("Cone&nbsp;travel<br>mm&nbsp;/&nbsp;X<sub>max</sub>")) +
        head.arg(QStringLiteral("right"), QStringLiteral(" width='11%'"),
                 QStringLiteral("Port&nbsp;speed<br>m/s&nbsp;/&nbsp;limit")) +
        head.arg(QStringLiteral("right"), QStringLiteral(" width='6%'"),
                 QStringLiteral("Load<br>&Omega;")) +
        head.arg(QStringLiteral("left"), QStringLiteral(" width='9%'"), QStringLiteral("Limits")) +
        QStringLiteral("</tr>")));
    QVERIFY(table.endsWith(QStringLiteral("</tr></table>")));

    const QList<Row> rows = rowsOf(table);
    QCOMPARE(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[i].swatch, entries[i].colour.name());
        // One cell for each Column value. The shade is set cell by cell, so all eight cells of the
        // middle row must carry it and none in the rows around it.
        QCOMPARE(rows[i].cells.size(), 8);
        const QString shade = i == 1 ? QStringLiteral(" bgcolor='#F6F6F6'") : QString();
        QCOMPARE(rows[i].shades, QStringList(8, shade));
    }
}

// The cell is the tag and the name, followed by a smaller grey line when the drivers, the mass or
// a filter need a mention.
void TestReportGlance::modelCell_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("cell");

    QTest::newRow("plain") << reportfixture::sealed()
                           << QStringLiteral("<b>M1</b>&nbsp; Sealed 30 L");
    // The name holds an arg() marker and a tag. "%4" would be replaced if the name were put in
    // before a further arg() call, and "<b>" would turn into markup if it were not escaped.
    QTest::newRow("user text") << reportfixture::sealed(QStringLiteral("Box %4 <b>"))
                               << QStringLiteral("<b>M1</b>&nbsp; Box %4 &lt;b&gt;");
    QTest::newRow("unnamed") << reportfixture::sealed(QString())
                             << QStringLiteral("<b>M1</b>&nbsp; (unnamed)");
    // The filter order is printed as a slope of 6 dB per octave and order, so 2 gives 12 dB/oct.
    // The expected text holds inputs alone, so the derived results need no update.
    BoxModel extras = reportfixture::sealed();
    extras.numDrivers = 2;
    extras.wiringMode = 1;
    extras.addedMass_g = 20;
    extras.hpfOrder = 2;
    extras.hpfFreq = 25;
    QTest::newRow("two drivers, added mass and a filter")
        << extras
        << QStringLiteral("<b>M1</b>&nbsp; Sealed 30 L<br><font color='#555555'>2 drivers, "
                          "parallel &middot; +20 g added mass &middot; 12 dB/oct high-pass at 25 "
                          "Hz</font>");
    // An isobaric pair counts as one unit: the text is "1 isobaric pair", not "2 drivers".
    BoxModel pair = reportfixture::sealed();
    pair.mounting = 1;
    QTest::newRow("isobaric pair")
        << pair
        << QStringLiteral("<b>M1</b>&nbsp; Sealed 30 L<br><font color='#555555'>1 isobaric "
                          "pair</font>");
}

void TestReportGlance::modelCell() {
    QFETCH(BoxModel, model);
    QFETCH(QString, cell);
    QCOMPARE(rowOf(model).cells.value(ModelCol), cell);
}

// The type and size stand on the first line and, where there is one, a tuning figure on the
// second. Spaces are non-breaking, as enclosureCell rejects plain ones. For the sealed box 28 · √3
// is 48.497 Hz before rounding, which is why 48 is expected and not 49.
void TestReportGlance::enclosureCell_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("cell");

    // Sealed 30 L: α = 2, fc = 28 · √3 = 48.5 Hz, Qtc = 0.4045 · √3 = 0.70.
    QTest::newRow("sealed") << reportfixture::sealed()
                            << QStringLiteral("Sealed&nbsp;30&nbsp;L<br>F<sub>c</sub>&nbsp;48&nbsp;"
                                              "Hz,&nbsp;Q<sub>tc</sub>&nbsp;0.70");
    QTest::newRow("vented") << reportfixture::vented()
                            << QStringLiteral("Vented&nbsp;50&nbsp;L<br>tuned&nbsp;to&nbsp;32&nbsp;"
                                              "Hz");
    // A baffle has no box, so the fixture's 30 L must not appear, and the driver's own Qts
    // (0.4045, printed as 0.40) takes the place of Qtc.
    BoxModel baffle = reportfixture::sealed();
    baffle.encType = 2;
    pp::computeDerivedResults(baffle);
    QTest::newRow("infinite baffle")
        << baffle << QStringLiteral("Infinite&nbsp;baffle<br>Q<sub>ts</sub>&nbsp;0.40");
    QTest::newRow("4th-order bandpass")
        << reportfixture::bandpass4()
        << QStringLiteral("Bandpass&nbsp;4th,&nbsp;25&nbsp;+&nbsp;20&nbsp;L<br>front&nbsp;tuned&"
                          "nbsp;to&nbsp;55&nbsp;Hz");
    QTest::newRow("6th-order bandpass")
        << sixthOrder()
        << QStringLiteral("Bandpass&nbsp;6th,&nbsp;25&nbsp;+&nbsp;20&nbsp;L<br>tuned&nbsp;to&"
                          "nbsp;40&nbsp;and&nbsp;55&nbsp;Hz");
    // Open 1.2 m, Ø100 mm: 344 / (4 · 1.2305 m) = 69.9 Hz.
    QTest::newRow("line") << lineOf(0)
                          << QStringLiteral("Line&nbsp;1.20&nbsp;m<br>quarter-wave&nbsp;70&nbsp;"
                                            "Hz");
    QTest::newRow("damped line") << lineOf(20)
                                 << QStringLiteral(
                                        "Line&nbsp;1.20&nbsp;m<br>quarter-wave&nbsp;damped");
    // Neither a closed end nor a driver at each end has a quarter-wave figure to print: the first
    // drops the second line, the other puts a remark there.
    BoxModel closed = lineOf(0);
    closed.lineClosedEnd = 1;
    QTest::newRow("closed line") << closed << QStringLiteral("Closed&nbsp;line&nbsp;1.20&nbsp;m");
    BoxModel dual = lineOf(0);
    dual.lineDualDriver = 1;
    QTest::newRow("a driver at each end")
        << dual
        << QStringLiteral("Line&nbsp;1.20&nbsp;m<br>a&nbsp;driver&nbsp;at&nbsp;each&nbsp;end");
    // fc is cleared along with fs because lineOf has already stored a result in it, which would
    // otherwise stay in the model. The length then stands alone, with no frequency of 0 Hz.
    BoxModel bare = lineOf(0);
    bare.fs = 0;
    bare.fc = 0;
    QTest::newRow("line without driver data") << bare << QStringLiteral("Line&nbsp;1.20&nbsp;m");
    // A type number that is not known gives one plain word, without the volume the model still
    // holds.
    BoxModel odd = reportfixture::sealed();
    odd.encType = 9;
    QTest::newRow("unknown type") << odd << QStringLiteral("Unknown");
}

void TestReportGlance::enclosureCell() {
    QFETCH(BoxModel, model);
    QFETCH(QString, cell);
    const QString text = rowOf(model).cells.value(EnclosureCol);
    QCOMPARE(text, cell);
    // A plain space would let a line wrap between a number and its unit; the cell may break at its
    // <br> alone.
    QVERIFY(!text.contains(QLatin1Char(' ')));
}

// The low edge is formatted from the model's own derived fields, so these rows check which field
// is shown and how, not the acoustics behind it.
void TestReportGlance::lowAndLevel_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("low");
    QTest::addColumn<bool>("level");

    const BoxModel sealed = reportfixture::sealed();
    QTest::newRow("sealed") << sealed << QString::number(sealed.f3, 'f', 0) << true;
    const BoxModel bandpass = reportfixture::bandpass4();
    QTest::newRow("bandpass edges") << bandpass
                                    << QStringLiteral("%1&ndash;%2")
                                           .arg(QString::number(bandpass.passbandLow, 'f', 0),
                                                QString::number(bandpass.passbandHigh, 'f', 0))
                                    << true;
    // One missing edge blanks the cell, since half a range would mislead. The level does not
    // depend on that edge and is still expected.
    BoxModel noEdges = reportfixture::bandpass4();
    noEdges.passbandHigh = 0;
    QTest::newRow("bandpass without its upper edge") << noEdges << kDash << true;
    // A default model has no driver data. With level false, the test expects dashes for level,
    // load and cone travel as well.
    BoxModel empty;
    empty.name = QStringLiteral("Empty");
    QTest::newRow("no driver data") << empty << kDash << false;
}

void TestReportGlance::lowAndLevel() {
    QFETCH(BoxModel, model);
    QFETCH(QString, low);
    QFETCH(bool, level);
    // At 1 W the power adds 0 dB and a level printed without it would pass; at 4 W it would be 6
    // dB out.
    const Row row = rowOf(model, atPower(4));
    QCOMPARE(row.cells.value(LowCol), low);
    if (level) {
        // Sensitivity (or the bandpass peak) raised by 10 · log10(4) = 6.02 dB.
        const double ref = model.encType == 3 ? model.peakLevel_dB : model.sensitivity_dB;
        // The sum is rounded once, at the end. A reference of 86.04 dB gives 92.06 and prints
        // 92.1, while adding an already rounded 6.0 would print 92.0.
        QCOMPARE(row.cells.value(LevelCol), QString::number(ref + 10 * std::log10(4.0), 'f', 1));
    } else {
        QCOMPARE(row.cells.value(LevelCol), kDash);
        QCOMPARE(row.cells.value(LoadCol), kDash);
        QCOMPARE(row.cells.value(TravelCol), kDash);
    }
}

// Travel and port speed are patterns because their exact figures belong to the simulation. What is
// fixed is the single decimal, the limit after the slash and whether the pair is red; the Limits
// cell is compared in full.
void TestReportGlance::limits_data() {
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("power");
    QTest::addColumn<QString>("travel"); // a pattern
    QTest::addColumn<QString>("port");   // a pattern
    QTest::addColumn<QString>("limits");

    // The anchors make the pattern cover the whole cell, so red markup around a value within its
    // limit does not match.
    const QString within = QStringLiteral("^\\d+\\.\\d&nbsp;/&nbsp;%1$");
    const QString over = QStringLiteral("^<font color='#B91C1C'><b>\\d+\\.\\d&nbsp;/&nbsp;%1</b>"
                                        "</font>$");
    const QString red = QStringLiteral("<font color='#B91C1C'><b>%1</b></font>");

    // A sealed box has no port: its port cell is a dash, and that does not count as unchecked.
    QTest::newRow("sealed, within") << reportfixture::sealed() << 1.0 << within.arg(8)
                                    << QStringLiteral("^%1$").arg(kDash) << kOk;
    // At 60 W the amplifier holds V = √(60·3.4) = 14.3 V and the sealed box (fc 48.5 Hz, its Q
    // ωc·Mms/(Rms + BL²/Re) = 0.531) travels √2·(BL·V/Re)·Cmc/|1 − r² + j·r/Q| = 8.4 mm at
    // 20 Hz (r = 0.412), over its 8 mm.
    QTest::newRow("sealed, over Xmax")
        << reportfixture::sealed() << 60.0 << over.arg(8) << QStringLiteral("^%1$").arg(kDash)
        << red.arg(QStringLiteral("X<sub>max</sub>"));
    QTest::newRow("one port, within")
        << reportfixture::vented() << 1.0 << within.arg(8) << within.arg(17) << kOk;
    // The narrow port and 100 W push both limits at once, so this row also fixes the order and the
    // separator of the names in the Limits cell.
    BoxModel small = reportfixture::vented();
    small.portWidth_mm = 40;
    QTest::newRow("a small port at 100 W") << small << 100.0 << over.arg(8) << over.arg(17)
                                           << red.arg(QStringLiteral("X<sub>max</sub>,&nbsp;port"));
    // Two ports share the cell and are told apart by name; a single port stands without one.
    QTest::newRow("two ports, named")
        << sixthOrder() << 1.0 << within.arg(8)
        << QStringLiteral("^Front: \\d+\\.\\d&nbsp;/&nbsp;17<br>Rear: \\d+\\.\\d&nbsp;/&nbsp;17$")
        << kOk;
    // A rated power of 1 W: 1.001 W is still within it, 1.002 W is not.
    BoxModel rated = reportfixture::sealed();
    // At about 1 W the cone stays within its travel, so "power" stands alone in the Limits cell of
    // the second row. The two factors lie on either side of the tolerance.
    rated.pe_W = 1;
    QTest::newRow("power at 1.001 times the rating")
        << rated << 1.001 * rated.pe_W << within.arg(8) << QStringLiteral("^%1$").arg(kDash) << kOk;
    QTest::newRow("power just over")
        << rated << 1.002 * rated.pe_W << within.arg(8) << QStringLiteral("^%1$").arg(kDash)
        << red.arg(QStringLiteral("power"));
    // With no limit to compare against, the travel is a bare number without a slash, and the
    // missing Xmax is reported neither as exceeded nor as unchecked.
    BoxModel noXmax = reportfixture::sealed();
    noXmax.xmax_mm = 0;
    QTest::newRow("no Xmax") << noXmax << 50.0 << QStringLiteral("^\\d+\\.\\d$")
                             << QStringLiteral("^%1$").arg(kDash) << kOk;
    // What cannot be worked out is not passed: it reads "not checked", in grey.
    const QString unchecked = QStringLiteral("<font color='#555555'>not checked: %1</font>");
    // The sealed box lists cone travel alone, since it has no port to check; the vented one below
    // lists both.
    QTest::newRow("sealed, no Qes, Qms, Mms or BL")
        << incomplete(0) << 50.0 << QStringLiteral("^%1$").arg(kDash)
        << QStringLiteral("^%1$").arg(kDash) << unchecked.arg(QStringLiteral("cone travel"));
    QTest::newRow("vented, no Qes, Qms, Mms or BL")
        << incomplete(1) << 50.0 << QStringLiteral("^%1$").arg(kDash)
        << QStringLiteral("^%1$").arg(kDash)
        << unchecked.arg(QStringLiteral("cone travel, port speed"));
}

void TestReportGlance::limits() {
    QFETCH(BoxModel, model);
    QFETCH(double, power);
    QFETCH(QString, travel);
    QFETCH(QString, port);
    QFETCH(QString, limits);
    const Row row = rowOf(model, atPower(power));
    // hasMatch() searches anywhere in the cell, so it is the anchors in the patterns that demand a
    // full match. The cell itself goes into the failure message, which would otherwise just say
    // false.
    QVERIFY2(QRegularExpression(travel).match(row.cells.value(TravelCol)).hasMatch(),
             qPrintable(row.cells.value(TravelCol)));
    QVERIFY2(QRegularExpression(port).match(row.cells.value(PortCol)).hasMatch(),
             qPrintable(row.cells.value(PortCol)));
    QCOMPARE(row.cells.value(LimitsCol), limits);
}

// Follows the same texts through layout and extraction: a name typed as "Box %4 <b>" has to come
// out of the PDF exactly as it was entered.
void TestReportGlance::inThePdf() {
    BoxModel extras = reportfixture::vented(QStringLiteral("Box %4 <b>"));
    extras.numDrivers = 2;
    extras.wiringMode = 1;
    extras.addedMass_g = 20;
    extras.hpfOrder = 2;
    extras.hpfFreq = 25;
    pp::computeDerivedResults(extras);
    // The directory and the PDF in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glance.pdf"));
    QVERIFY(PdfReport::writeReport(path, {reportfixture::sealed(), extras}, atPower(50)));
    const QString first = reportpdf::pages(path).value(0);
    // The line breaks and non-breaking spaces of the cells come back as ordinary spaces, so a
    // phrase can span both lines of a cell.
    const QStringList phrases = {
        QStringLiteral("At a glance"),
        QStringLiteral("M1 Sealed 30 L"),
        QStringLiteral("M2 Box %4 <b>"),
        QStringLiteral("2 drivers, parallel · +20 g added mass · 12 dB/oct high-pass at 25"),
        QStringLiteral("Vented 50 L tuned to 32 Hz"),
    };
    for (const QString& phrase : phrases)
        QVERIFY2(first.contains(phrase), qPrintable(phrase));
    QVERIFY(first.contains(QStringLiteral("Xmax")));
    QVERIFY(first.contains(QStringLiteral("OK")));
}

// What can still be worked out from the incomplete driver must be printed; the rest has to appear
// as a dash or a note.
void TestReportGlance::incompleteModelInThePdf() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("incomplete.pdf"));
    QVERIFY(PdfReport::writeReport(path, {incomplete(0)}, atPower(50)));
    const QString text = reportpdf::text(path);
    // The character itself and not the entity, because the phrases are compared with extracted
    // text.
    const QString dash = QStringLiteral("–");
    // The glance row, the driver table, the findings and the plots' notes. fs 45 Hz, Qts 0.35
    // and Vas 20 L in 40 L give the closed box without Qes: alpha = 0.5, fc = 45·sqrt(1.5) =
    // 55.1 Hz, Qtc = 0.35·sqrt(1.5) = 0.429, f3 = 106.2 Hz (h = 1/Qtc² - 2 = 3.4422,
    // k = (h + sqrt(h² + 4))/2 = 3.7117, f3 = fc·sqrt(k)).
    const QStringList phrases = {
        QStringLiteral("Sealed 40 L Fc 55 Hz, Qtc 0.43"),
        QStringLiteral("0.43 −3 dB Hz Level dB Cone travel mm / Xmax Port speed m/s / limit 106 "),
        QStringLiteral("not checked: cone travel"),
        QStringLiteral("Not drawn: M1: needs Qms or Qes"),
        QStringLiteral("Qes %1").arg(dash),
        QStringLiteral("Qms %1").arg(dash),
        QStringLiteral("BL (T·m) %1").arg(dash),
        QStringLiteral("Mms (g) %1").arg(dash),
        QStringLiteral(
            "Cone travel could not be worked out for this model, so it was not checked."),
    };
    for (const QString& phrase : phrases)
        QVERIFY2(text.contains(phrase), qPrintable(phrase + QStringLiteral("\n") + text));
    // The narrow Limits column wraps between words only.
    for (const QString& broken : {QStringLiteral("trav el"), QStringLiteral("che cked")})
        QVERIFY2(!text.contains(broken), qPrintable(text));
    // Nothing it could not work out reads as 0, and nothing passes unchecked: the one "OK" is
    // the reading note's.
    for (const QString& zero :
         {QStringLiteral("Fc 0 Hz"), QStringLiteral("Qtc 0.00"), QStringLiteral("0.000")})
        QVERIFY2(!text.contains(zero), qPrintable(zero + QStringLiteral("\n") + text));
    QCOMPARE(text.count(QStringLiteral("OK")), 1);

    // Beside a complete model, each plot it is missing from names it under its heading.
    const QString both = dir.filePath(QStringLiteral("both.pdf"));
    // The order matters: the incomplete model comes second, so the notes name it M2.
    QVERIFY(PdfReport::writeReport(both, {reportfixture::sealed(), incomplete(0)}, atPower(50)));
    const QString bothText = reportpdf::text(both);
    // Plots differ in what they need, hence two wordings: some do without Mms and BL, others need
    // them as well.
    for (const QString& note : {QStringLiteral("Not drawn: M2: needs Qms or Qes"),
                                QStringLiteral("Not drawn: M2: needs Qms or Qes, Mms and BL")})
        QVERIFY2(bothText.contains(note), qPrintable(note + QStringLiteral("\n") + bothText));
    // The group delay of a sealed box takes fc and Qtc alone: it is drawn, so not named.
    const qsizetype delay = bothText.indexOf(QStringLiteral("Group delay How long"));
    // indexOf() gives -1 for a missing heading; stopping here keeps the next check from searching
    // the wrong part of the text.
    QVERIFY(delay > 0);
    // Other plots in this document do carry the note, so the search is kept to the 400 characters
    // from this heading on.
    QVERIFY(!bothText.mid(delay, 400).contains(QStringLiteral("Not drawn")));
}

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestReportGlance)
#include "tst_reportglance.moc"
