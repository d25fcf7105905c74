/*
 * Checks the HTML fragments that form the text parts of the report: plot choice and captions, the
 * legend, the conditions, the findings and the value-against-limit cells. The tests that need
 * models take them from reportfixture, change a few fields, turn them into entries with
 * buildEntries() and hand those to one reportdoc function, whose result is compared with literal
 * HTML. Model and cabin names contain &, < and %1, so the same comparisons cover HTML escaping and
 * placeholder handling. The last test takes the whole path instead, writing a PDF and searching
 * the text read back from it.
 */
#include "pdfreport.h"
#include "reportfixture.h"
#include "reportparts.h"
#include "reportpdf.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using reportdoc::Entry;

namespace {

// A test that sets a power or a cabin has to pass the same options here and to the reportdoc
// function it checks. Otherwise the entries and the text around them would describe different
// conditions. Left out, the options have their default values.
QList<Entry> entriesOf(const QList<BoxModel>& models, const PdfReportOptions& options = {}) {
    return reportdoc::buildEntries(models, options);
}

// Reduces the specs to their keys in list order, so one comparison covers both which plots are
// chosen and the sequence they appear in.
QStringList keysOf(const QList<reportdoc::PlotSpec>& specs) {
    QStringList keys;
    for (const reportdoc::PlotSpec& s : specs)
        keys << s.key;
    return keys;
}

// The pointer refers to an element of the caller's list, so that list must be a named variable
// that outlives the pointer and is not changed meanwhile. An absent key gives null, and captions()
// dereferences the result directly, so it may ask just for plots that its models produce.
const reportdoc::PlotSpec* specOf(const QList<reportdoc::PlotSpec>& specs, const QString& key) {
    for (const reportdoc::PlotSpec& s : specs)
        if (s.key == key) return &s;
    return nullptr;
}

// Touches nothing but the name and Xmax, so models made here share one driver and box and differ
// in the limit their cone travel is held against.
BoxModel sealedWithXmax(const QString& name, double xmax) {
    BoxModel m = reportfixture::sealed(name);
    m.xmax_mm = xmax;
    return m;
}

// The resonance and Q fall between the steps that are printed, which makes rounding visible in the
// expected texts: 39.6 appears as 40 Hz and 0.74 as Q 0.7. The gain is left to the caller because
// its sign is formatted as well.
cabingain::CabinEnv cabin(double gain) {
    cabingain::CabinEnv c;
    c.f0 = 39.6;
    c.Q = 0.74;
    c.gain = gain;
    return c;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot whose name ends in _data fills the table for the slot of the same name without that ending,
// which then runs once for each row. Rename such a pair together, or the test loses its rows.
class TestReportSections : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void plotChoice_data();
    void plotChoice();
    void captions();
    void legend_data();
    void legend();

    void powerSentence_data();
    void powerSentence();
    void conditions_data();
    void conditions();
    void findings_data();
    void findings();
    void againstLimit_data();
    void againstLimit();

    void inThePdf();
};

// Runs once before the first test. Test mode points the writable standard paths at separate test
// directories, so settings of the user who runs the tests neither influence the report nor get
// changed.
void TestReportSections::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

// Each row takes away one piece of data and expects the plots that depend on it to go, while the
// remaining ones keep their order. The "spl" and "gd" plots stay even for a model without driver
// data.
void TestReportSections::plotChoice_data() {
    QTest::addColumn<QList<BoxModel>>("models");
    QTest::addColumn<QStringList>("keys");

    // An Xmax of 0 counts as not given. With no model that has one, the "max" plot is dropped, yet
    // "exc" stays because cone travel can be drawn without a limit.
    BoxModel noXmax = reportfixture::sealed();
    noXmax.xmax_mm = 0;
    QTest::newRow("three sealed boxes without Xmax")
        << QList<BoxModel>{noXmax, noXmax, noXmax}
        << QStringList{QStringLiteral("spl"), QStringLiteral("exc"), QStringLiteral("imp"),
                       QStringLiteral("gd")};
    QTest::newRow("a complete vented box with Xmax and a port check")
        << QList<BoxModel>{reportfixture::vented()}
        << QStringList{QStringLiteral("spl"), QStringLiteral("max"), QStringLiteral("exc"),
                       QStringLiteral("pv"),  QStringLiteral("imp"), QStringLiteral("gd")};
    BoxModel noDriver;
    noDriver.name = QStringLiteral("Empty");
    QTest::newRow("a model without driver data")
        << QList<BoxModel>{noDriver} << QStringList{QStringLiteral("spl"), QStringLiteral("gd")};
    // The box is still vented and tuned, but without a port width there is no opening to compute
    // an air speed for, so "pv" is the one key missing compared with the complete vented box.
    BoxModel noPort = reportfixture::vented();
    noPort.portWidth_mm = 0;
    QTest::newRow("a vented box without a port size")
        << QList<BoxModel>{noPort}
        << QStringList{QStringLiteral("spl"), QStringLiteral("max"), QStringLiteral("exc"),
                       QStringLiteral("imp"), QStringLiteral("gd")};
}

void TestReportSections::plotChoice() {
    QFETCH(QList<BoxModel>, models);
    QFETCH(QStringList, keys);
    QCOMPARE(keysOf(reportdoc::plotSpecs(entriesOf(models), {})), keys);
}

// Captions are a fixed text plus sentences added when the models or options call for them. Three
// models trigger the additions here: a vented box, a bandpass with two ports and a pair of drivers
// on separate amplifiers. The second half repeats the check without those triggers.
void TestReportSections::captions() {
    PdfReportOptions options;
    options.power = 2.5;
    options.perDriver = true;
    options.cabin = cabin(3);
    // The ampersand has to come out as &amp;amp; and the %1 unchanged. If the name were inserted
    // before a later arg() call on the same string, that call would take the %1 for its own
    // placeholder.
    options.cabinName = QStringLiteral("Car & van %1");
    BoxModel sixth = reportfixture::bandpass4(QStringLiteral("Sixth"));
    sixth.encType = 4;
    sixth.fb = 40;
    sixth.QL = 7;
    // The enclosure type, tuning and losses were changed after the fixture made the model, so
    // results derived from them are computed again. Keep this call after the last of those
    // assignments.
    pp::computeDerivedResults(sixth);
    BoxModel amps = reportfixture::sealed(QStringLiteral("Two amps"));
    amps.numDrivers = 2;
    amps.wiringMode = 2;
    const QList<reportdoc::PlotSpec> specs =
        reportdoc::plotSpecs(entriesOf({reportfixture::vented(), sixth, amps}, options), options);

    const QString spl = specOf(specs, QStringLiteral("spl"))->caption;
    QVERIFY(spl.startsWith(QStringLiteral("Sound level at 1 m with 2.5 W per driver. The "
                                          "<b>solid</b> line is the total output.")));
    QVERIFY(spl.endsWith(QStringLiteral(" Includes the in-cabin correction &ldquo;Car &amp; van "
                                        "%1&rdquo;.")));
    const QString pv = specOf(specs, QStringLiteral("pv"))->caption;
    QVERIFY(pv.startsWith(QStringLiteral("Peak air speed in the port with 2.5 W per driver.")));
    QVERIFY(pv.endsWith(QStringLiteral(" 6th-order bandpass: solid = front port, dashed = rear "
                                       "port.")));
    QVERIFY(specOf(specs, QStringLiteral("imp"))
                ->caption.endsWith(QStringLiteral(" Models wired to separate amplifiers show one "
                                                  "amplifier channel.")));
    QVERIFY(specOf(specs, QStringLiteral("exc"))
                ->caption.startsWith(QStringLiteral("Peak cone travel with 2.5 W per driver.")));
    // Compared in full, unlike the captions above, to pin the markup around the text too: an h2
    // title followed by a paragraph of class cap.
    QCOMPARE(reportdoc::plotHeading(*specOf(specs, QStringLiteral("gd"))),
             QStringLiteral("<h2>Group delay</h2><p class='cap'>How long each frequency is "
                            "delayed on its way through the system. Lower and smoother means "
                            "tighter-sounding bass; a peak near the tuning frequency is normal for "
                            "vented and bandpass designs.</p>"));

    // Without those models and the cabin, none of the added sentences.
    const QList<reportdoc::PlotSpec> plain =
        reportdoc::plotSpecs(entriesOf({reportfixture::vented()}), {});
    QVERIFY(specOf(plain, QStringLiteral("spl"))
                ->caption.endsWith(QStringLiteral("partly cancelling each other.")));
    QVERIFY(specOf(plain, QStringLiteral("pv"))
                ->caption.endsWith(QStringLiteral("starts to make audible noise.")));
    QVERIFY(specOf(plain, QStringLiteral("imp"))
                ->caption.endsWith(QStringLiteral("largest at that lowest point (see Results).")));
}

// Up to three models stand in one column, one per row. From four on there are two columns, so rows
// are half the models rounded up: 4 models give 2 rows, 5 give 3. Those 3 rows have 6 places,
// which leaves one place to be filled with empty cells.
void TestReportSections::legend_data() {
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("emptyGroups");
    QTest::newRow("one") << 1 << 1 << 0;
    QTest::newRow("three") << 3 << 3 << 0;
    QTest::newRow("four") << 4 << 2 << 0;
    QTest::newRow("five") << 5 << 3 << 1;
}

void TestReportSections::legend() {
    QFETCH(int, models);
    QFETCH(int, rows);
    QFETCH(int, emptyGroups);
    QList<BoxModel> list;
    for (int i = 0; i < models; ++i)
        list << reportfixture::sealed(QStringLiteral("Box <%1>").arg(i + 1));
    // An empty name must appear as "(unnamed)". The other names keep their angle brackets, which
    // have to be escaped or they would be read as tags.
    list[0].name.clear();
    const QList<Entry> entries = entriesOf(list);
    const QString table = reportdoc::legendTable(entries);

    QVERIFY(table.startsWith(QStringLiteral("<table cellspacing='0' cellpadding='2' "
                                            "width='100%'><tr>")));
    QVERIFY(table.endsWith(QStringLiteral("</tr></table>")));
    QCOMPARE(table.count(QStringLiteral("<tr>")), rows);
    // The 14-wide cell is the gap between the two columns, so it occurs once in each row of a
    // two-column legend and not at all in a one-column legend.
    QCOMPARE(table.count(QStringLiteral("<td width='14'></td>")), models < 4 ? 0 : rows);
    // A legend place consists of four cells (colour, gap, number, name). An unused place still
    // needs all four, so that the last row has as many cells as the rows above.
    QCOMPARE(table.count(QStringLiteral("<td></td><td></td><td></td><td></td>")), emptyGroups);
    QVERIFY(table.contains(QStringLiteral("<td width='16' bgcolor='%1'></td><td width='4'></td>"
                                          "<td width='32'><b>M1</b></td><td>(unnamed)</td>")
                               .arg(entries[0].colour.name())));
    if (models > 1) QVERIFY(table.contains(QStringLiteral("<b>M2</b></td><td>Box &lt;2&gt;</td>")));
    // Down the first column, then down the second.
    if (models == 5)
        QVERIFY(table.contains(QStringLiteral("<b>M1</b></td><td>(unnamed)</td><td "
                                              "width='14'></td><td width='16' bgcolor='%1'></td>"
                                              "<td width='4'></td><td width='32'><b>M4</b>")
                                   .arg(entries[3].colour.name())));
}

// The number is written without needless decimals: 150.0 becomes 150, 2.5 keeps its digit and
// 12.34 is cut to 12.3.
void TestReportSections::powerSentence_data() {
    QTest::addColumn<double>("power");
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("1 W") << 1.0 << false << QStringLiteral("1 W per model");
    QTest::newRow("2.5 W per driver") << 2.5 << true << QStringLiteral("2.5 W per driver");
    QTest::newRow("150 W") << 150.0 << false << QStringLiteral("150 W per model");
    QTest::newRow("12.34 W") << 12.34 << false << QStringLiteral("12.3 W per model");
}

void TestReportSections::powerSentence() {
    QFETCH(double, power);
    QFETCH(bool, perDriver);
    QFETCH(QString, sentence);
    PdfReportOptions options;
    options.power = power;
    options.perDriver = perDriver;
    QCOMPARE(reportdoc::powerSentence(options), sentence);
}

// The power text depends on two flags together: the remark about several drivers appears when a
// model has more than one, and its wording follows perDriver. The listening text depends on
// whether a cabin is set. A gain of -3.4 is written -3 dB, and a gain of 0 still gets a plus sign.
void TestReportSections::conditions_data() {
    QTest::addColumn<bool>("multiDriver");
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<std::optional<cabingain::CabinEnv>>("cabin");
    QTest::addColumn<QString>("cabinName");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("listening");

    const QString freeField = QStringLiteral("Free field at 1 m with the speaker radiating into "
                                             "half space &mdash; no room or cabin gain.");
    QTest::newRow("single drivers, free field")
        << false << false << false << std::optional<cabingain::CabinEnv>() << QString()
        << QStringLiteral("<b>1 W per model</b>") << freeField;
    QTest::newRow("several drivers, power per driver")
        << true << true << false << std::optional<cabingain::CabinEnv>() << QString()
        << QStringLiteral("<b>1 W per driver</b> &mdash; a model with several drivers receives "
                          "that for each of them")
        << freeField;
    QTest::newRow("several drivers, power shared, filtered")
        << true << false << true << std::optional<cabingain::CabinEnv>() << QString()
        << QStringLiteral("<b>1 W per model</b> &mdash; shared between the drivers of a "
                          "multi-driver model")
        << freeField;
    QTest::newRow("cabin with a cut")
        << false << false << false << std::optional(cabin(-3.4)) << QStringLiteral("Car & van %1")
        << QStringLiteral("<b>1 W per model</b>")
        << QStringLiteral("The SPL plot includes the in-cabin correction <b>Car &amp; van %1</b> "
                          "(resonance 40 Hz, Q 0.7, -3 dB); all other figures are free-field.");
    QTest::newRow("cabin without gain, unnamed")
        << false << false << false << std::optional(cabin(0)) << QString()
        << QStringLiteral("<b>1 W per model</b>")
        << QStringLiteral("The SPL plot includes the in-cabin correction <b>(unnamed)</b> "
                          "(resonance 40 Hz, Q 0.7, +0 dB); all other figures are free-field.");
}

// The block is compared as a whole, so a row that should not be there fails the test just as a
// missing one does. The power is left at its default, which the expected texts give as 1 W.
void TestReportSections::conditions() {
    QFETCH(bool, multiDriver);
    QFETCH(bool, perDriver);
    QFETCH(bool, filtered);
    QFETCH(std::optional<cabingain::CabinEnv>, cabin);
    QFETCH(QString, cabinName);
    QFETCH(QString, power);
    QFETCH(QString, listening);

    PdfReportOptions options;
    options.perDriver = perDriver;
    options.cabin = cabin;
    options.cabinName = cabinName;
    // The flags change just the second model, next to an unchanged sealed box. One model with
    // several drivers or a filter is therefore enough to bring in the remark or the Filters row.
    BoxModel second = reportfixture::vented();
    if (multiDriver) second.numDrivers = 2;
    if (filtered) second.hpfOrder = 2;
    const QString block =
        reportdoc::conditionsBlock(entriesOf({reportfixture::sealed(), second}, options), options);

    // Both values go into a single arg() call, which replaces %1 and %2 in one pass. With two
    // chained calls the %1 inside the cabin name would be replaced as well.
    const auto row = [](const QString& label, const QString& text) {
        return QStringLiteral("<tr><td width='96'><font color='#555555'>%1</font></td><td>%2</td>"
                              "</tr>")
            .arg(label, text);
    };
    QString expected = QStringLiteral("<table cellspacing='0' cellpadding='2'>") +
                       row(QStringLiteral("Applied power"), power) +
                       row(QStringLiteral("Listening space"), listening);
    if (filtered)
        expected += row(QStringLiteral("Filters"),
                        QStringLiteral("Models with a subsonic (high-pass) filter are simulated "
                                       "with it; see the model table."));
    expected += QStringLiteral("</table>");
    QCOMPARE(block, expected);
}

// The closing note about unlisted models belongs to a partly filled list. It is absent when all
// models are listed, and also when none is, since another sentence then stands in for the list.
void TestReportSections::findings_data() {
    QTest::addColumn<QList<double>>("xmax");
    QTest::addColumn<double>("power");
    QTest::addColumn<QList<int>>("listed"); // 1-based model numbers with findings
    QTest::addColumn<bool>("note");

    // At 60 W (14.3 V into its 3.4 Ω) the 10-inch driver in 30 L travels 8.4 mm peak at 20 Hz:
    // over an Xmax of 2, 3 or 8 mm, not 20.
    QTest::newRow("two of three") << QList<double>{2, 20, 8} << 60.0 << QList<int>{1, 3} << true;
    QTest::newRow("all three") << QList<double>{2, 3, 8} << 60.0 << QList<int>{1, 2, 3} << false;
    // Travel follows the voltage and so the square root of the power: 8.4 mm at 60 W becomes 8.4 ·
    // √(0.1 / 60) = 0.34 mm at 0.1 W, well under the smallest Xmax of 2 mm.
    QTest::newRow("none") << QList<double>{2, 3, 8} << 0.1 << QList<int>{} << false;
}

void TestReportSections::findings() {
    QFETCH(QList<double>, xmax);
    QFETCH(double, power);
    QFETCH(QList<int>, listed);
    QFETCH(bool, note);

    PdfReportOptions options;
    options.power = power;
    QList<BoxModel> models;
    // arg() fills the lowest-numbered placeholder, here %1, and leaves %2 standing as part of the
    // name. The first model is thus called "Box %2 <i>1".
    for (qsizetype i = 0; i < xmax.size(); ++i)
        models << sealedWithXmax(QStringLiteral("Box %2 <i>%1").arg(i + 1), xmax[i]);
    const QList<Entry> entries = entriesOf(models, options);
    const QString block = reportdoc::findingsBlock(entries, options);

    QVERIFY(block.startsWith(QStringLiteral("<h3>Things to check</h3>")));
    QCOMPARE(block.count(QStringLiteral("<p><b>M")), listed.size());
    // The list holds the M numbers printed in the report, which start at 1, hence n - 1 for the
    // index. The sentence is taken from report::findings() for the same summary, so the test
    // checks how the block presents a finding and leaves the numbers in it open.
    for (int n : listed) {
        const QString sentence = report::findings(entries[n - 1].summary).join(QLatin1Char(' '));
        QVERIFY(sentence.startsWith(QStringLiteral("Cone travel exceeds Xmax")));
        const QString name = models[n - 1].name.toHtmlEscaped(); // "Box %2 &lt;i&gt;1"
        QVERIFY(block.contains(QStringLiteral("<p><b>M%1 &nbsp;").arg(n) + name +
                               QStringLiteral("</b><br>") + sentence.toHtmlEscaped() +
                               QStringLiteral("</p>")));
    }
    QCOMPARE(block.contains(QStringLiteral("<p><font color='#555555'>Models not listed stay within "
                                           "their limits at this power.</font></p>")),
             note);
    if (listed.isEmpty())
        QCOMPARE(block, QStringLiteral("<h3>Things to check</h3><p>At 0.1 W per model every model "
                                       "stays within its cone-travel, port-speed and rated-power "
                                       "limits from 20 Hz up.</p>"));
}

// The caller decides through the flag whether the limit is exceeded; the cell does not compare the
// numbers itself. A value of zero or less means not available and gives the dash even with the
// flag set. A limit of 0 leaves the value standing alone.
void TestReportSections::againstLimit_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("cell");
    const QString dash = QStringLiteral("<font color='#B4B4B4'>&ndash;</font>");
    QTest::newRow("not available") << 0.0 << 15.0 << true << dash;
    QTest::newRow("negative") << -2.0 << 15.0 << false << dash;
    QTest::newRow("within") << 12.34 << 15.0 << false << QStringLiteral("12.3&nbsp;/&nbsp;15");
    QTest::newRow("over") << 12.34 << 15.0 << true
                          << QStringLiteral(
                                 "<font color='#B91C1C'><b>12.3&nbsp;/&nbsp;15</b></font>");
    QTest::newRow("no limit") << 12.34 << 0.0 << false << QStringLiteral("12.3");
    // The two numbers are formatted differently. The value keeps one decimal, so 6.96 rounds to
    // 7.0, whereas a limit loses a trailing zero: 15.0 is written 15 in the rows above.
    QTest::newRow("limit with decimals")
        << 6.96 << 7.5 << false << QStringLiteral("7.0&nbsp;/&nbsp;7.5");
}

void TestReportSections::againstLimit() {
    QFETCH(double, value);
    QFETCH(double, limit);
    QFETCH(bool, over);
    QFETCH(QString, cell);
    QCOMPARE(reportdoc::againstLimit(value, limit, over), cell);
}

// Five models are used so that the legend needs its second column. At 2.5 W the sealed boxes
// travel about 8.4 · √(2.5 / 60) = 1.7 mm, more than the 1 mm Xmax of the second and far less than
// the 20 mm of the others, so M2 heads the findings.
void TestReportSections::inThePdf() {
    PdfReportOptions options;
    options.power = 2.5;
    options.perDriver = true;
    options.cabin = cabin(-3.4);
    options.cabinName = QStringLiteral("Car & van %1");
    QList<BoxModel> models;
    for (int i = 0; i < 5; ++i)
        models << sealedWithXmax(QStringLiteral("Box %2 <i>%1").arg(i + 1), i == 1 ? 1 : 20);
    // Replaces the fifth sealed box, because a port is needed for the air speed plot to be in the
    // report.
    models[4] = reportfixture::vented(QStringLiteral("Vent & co"));
    // The directory and the PDF in it are deleted when this object goes out of scope, so it has to
    // live until the text has been read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sections.pdf"));
    QVERIFY(PdfReport::writeReport(path, models, options));
    const QString text = reportpdf::text(path);

    // These are the visible texts, with entities resolved and tags gone. A name containing <i>
    // must therefore show those characters literally, and label and value follow each other with a
    // single space.
    const QStringList phrases = {
        QStringLiteral("Applied power 2.5 W per driver"),
        QStringLiteral("Listening space The SPL plot includes the in-cabin correction Car & van "
                       "%1 (resonance 40 Hz, Q 0.7, -3 dB); all other figures are free-field."),
        QStringLiteral("Things to check M2 Box %2 <i>2 Cone travel exceeds Xmax (1.0 mm)"),
        QStringLiteral("Models not listed stay within their limits at this power."),
        QStringLiteral("SPL response Sound level at 1 m with 2.5 W per driver."),
        QStringLiteral("Includes the in-cabin correction “Car & van %1”."),
        QStringLiteral("Port air speed Peak air speed in the port with 2.5 W per driver."),
        QStringLiteral("M5 Vent & co"),
    };
    for (const QString& phrase : phrases)
        QVERIFY2(text.contains(phrase), qPrintable(phrase));
    // The five-model legend: two columns, models down the first column first.
    QVERIFY(text.contains(QStringLiteral("M1 Box %2 <i>1 M4 Box %2 <i>4")));
}

// Provides main() and the application object. The class is declared in a .cpp file, so its moc
// output has to be included after it, as the next line does.
QTEST_MAIN(TestReportSections)
#include "tst_reportsections.moc"
