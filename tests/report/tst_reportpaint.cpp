/*
 * Checks the painted side of the report: curve colours, the effective driver held by an entry, the
 * plot images and the page footer. Models go through buildEntries or renderByKey, and the results
 * are compared as values or examined pixel by pixel, with no stored reference pictures. The
 * scanning helpers look for features by darkness and position, which leaves room for differences
 * in fonts and antialiasing. For the footer, paintReport is given an image as its page, so that
 * rows can be checked in device pixels.
 */
#include "pdfreport.h"
#include "reportfixture.h"
#include "reportparts.h"
#include "theme.h"

#include <QImage>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using reportdoc::Entry;

namespace {

// Dots per metre of a 300 dpi device.
constexpr int k300Dpi = int(300 / 0.0254 + 0.5);

// The lowest row that is dark over more than half the width: the plot's frequency axis line.
int lowestAxisRow(const QImage& image) {
    // Scanning from the bottom meets the axis before any line higher up. The labels below it are
    // dark too, but do not fill more than half a row. The result is -1 when no row qualifies.
    for (int y = image.height() - 1; y >= 0; --y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++dark;
        if (dark > image.width() / 2) return y;
    }
    return -1;
}

// toRow is not included, and an empty range gives false. The threshold leaves out faint
// antialiasing.
bool anyDark(const QImage& image, int fromRow, int toRow) {
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

// toRow is not included, and an empty range gives true. The match is exact, so even a pale trace
// of paint fails it.
bool allWhite(const QImage& image, int fromRow, int toRow) {
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// The vented model gives the port speed plot a curve to draw, which a sealed box alone would not.
QList<BoxModel> twoModels() {
    return {reportfixture::sealed(), reportfixture::vented()};
}

} // namespace

class TestReportPaint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void entryColours();
    void entryDriver_data();
    void entryDriver();
    void entriesFollowTheModels();

    void plotHeightStaysBetweenBounds_data();
    void plotHeightStaysBetweenBounds();
    void wholePlotInImage_data();
    void wholePlotInImage();
    void storedRanges_data();
    void storedRanges();
    void footerBand();
};

void TestReportPaint::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

// Nine models against a palette of eight show the colours starting again, and one model with its
// own colour shows how that is adapted for paper.
void TestReportPaint::entryColours() {
    QList<BoxModel> models;
    for (int i = 0; i < 9; ++i)
        models << reportfixture::sealed(QStringLiteral("Box %1").arg(i + 1));
    const QColor light(0x9F, 0xD0, 0xFF); // HSL lightness 0.81
    // The fourth model has its own colour but still uses up its palette place: the fifth is
    // expected at palette[4], not palette[3].
    models[3].color = light;
    const QList<Entry> entries = reportdoc::buildEntries(models, {});

    QList<QColor> palette;
    {
        // The palette is read while this object is alive, to get the print colours that the
        // entries are expected to have.
        const Theme::PrintScope print;
        palette = Theme::instance().curvePalette();
    }
    // Guards the indexing below and fixes where the colours repeat: entry 8 takes 8 mod 8 = 0.
    QCOMPARE(palette.size(), 8);
    for (int i : {0, 1, 2, 4, 5, 6, 7})
        QCOMPARE(entries[i].colour, palette[i]);
    QCOMPARE(entries[8].colour, palette[0]); // the palette starts again
    // A light colour of its own is darkened to lightness 0.4 with its hue kept.
    QVERIFY(std::abs(entries[3].colour.hslHueF() - light.hslHueF()) < 0.01);
    QVERIFY(std::abs(entries[3].colour.lightnessF() - 0.4) < 0.01);
}

// In the first row the moving mass goes from 20 to 30 g, a factor of 1.5, so fs falls to 28/√1.5 =
// 22.9 Hz, while Re, BL and Vas stay as they are.
void TestReportPaint::entryDriver_data() {
    QTest::addColumn<double>("mms");
    QTest::addColumn<double>("addedMass");
    QTest::addColumn<int>("mounting");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<bool>("dualLine");
    // Expected effective values.
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("mmsOut");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("bl");
    QTest::addColumn<double>("vas");
    QTest::addColumn<double>("pe");

    // fs 28 Hz, Re 3.4 Ω, BL 12 T·m, Vas 60 L, Pe 300 W.
    QTest::newRow("added mass 10 g on 20 g")
        << 20.0 << 10.0 << 0 << 0 << false << 28 / std::sqrt(1.5) << 30.0 << 3.4 << 12.0 << 60.0
        << 300.0;
    // An isobaric pair as one driver: mass and power double and Vas halves, whatever the wiring.
    // In parallel Re halves to 1.7 Ω and BL stays at 12; in series both double, to 6.8 Ω and 24
    // T·m. BL²/Re is 84.7 either way.
    QTest::newRow("isobaric, parallel")
        << 80.0 << 0.0 << 1 << 1 << false << 28.0 << 160.0 << 1.7 << 12.0 << 30.0 << 600.0;
    QTest::newRow("isobaric, series")
        << 80.0 << 0.0 << 1 << 0 << false << 28.0 << 160.0 << 6.8 << 24.0 << 30.0 << 600.0;
    // With a driver at each end of the line the two are not merged: mass, Re, BL and Vas stay
    // those of one driver, and the power rating alone doubles.
    QTest::newRow("isobaric line with a driver at each end")
        << 80.0 << 0.0 << 1 << 0 << true << 28.0 << 80.0 << 3.4 << 12.0 << 60.0 << 600.0;
}

void TestReportPaint::entryDriver() {
    QFETCH(double, mms);
    QFETCH(double, addedMass);
    QFETCH(int, mounting);
    QFETCH(int, wiring);
    QFETCH(bool, dualLine);
    QFETCH(double, fs);
    QFETCH(double, mmsOut);
    QFETCH(double, re);
    QFETCH(double, bl);
    QFETCH(double, vas);
    QFETCH(double, pe);

    // The expected values rest on one set of driver figures, so both fixtures have to carry the
    // same driver.
    BoxModel m = dualLine ? reportfixture::line() : reportfixture::sealed();
    m.lineDualDriver = dualLine ? 1 : 0;
    m.mms_g = mms;
    m.addedMass_g = addedMass;
    m.mounting = mounting;
    m.wiringMode = wiring;
    const QList<Entry> entries = reportdoc::buildEntries({m}, {});
    QCOMPARE(entries.size(), 1);
    const Entry& e = entries[0];
    // The model as entered is kept; the effective one has the mass and mounting folded in.
    QCOMPARE(e.model.addedMass_g, addedMass);
    QCOMPARE(e.model.mounting, mounting);
    const BoxModel& x = e.effective;
    // The tolerances absorb floating-point rounding; the one for fs is relative because its
    // expected value comes from a square root.
    QVERIFY(std::abs(x.fs - fs) < 1e-9 * fs);
    QVERIFY(std::abs(x.mms_g - mmsOut) < 1e-9);
    QVERIFY(std::abs(x.Re - re) < 1e-9);
    QVERIFY(std::abs(x.BL - bl) < 1e-9);
    QVERIFY(std::abs(x.Vas_L - vas) < 1e-9);
    QVERIFY(std::abs(x.pe_W - pe) < 1e-9);
    // Once folded in, both must be cleared, or code that reads the effective model would apply the
    // mass or the mounting a second time.
    QCOMPARE(x.addedMass_g, 0.0);
    QCOMPARE(x.mounting, 0);
}

// Tags count from 1 in the order the models were given, so an entry has to stay at the index of
// its model.
void TestReportPaint::entriesFollowTheModels() {
    QVERIFY(reportdoc::buildEntries({}, {}).isEmpty());
    PdfReportOptions options;
    options.power = 10;
    const QList<Entry> entries = reportdoc::buildEntries(
        {reportfixture::sealed(), reportfixture::vented(), reportfixture::bandpass4()}, options);
    QCOMPARE(entries.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(entries[i].tag, QStringLiteral("M%1").arg(i + 1));
        QCOMPARE(entries[i].summary.power, 10.0);
    }
    QCOMPARE(entries[1].model.name, QStringLiteral("Vented 50 L"));
}

void TestReportPaint::plotHeightStaysBetweenBounds_data() {
    QTest::addColumn<double>("budget");
    QTest::addColumn<int>("height");
    // Width 657 CSS px: 0.4 · 657 = 262.8, 0.6 · 657 = 394.2.
    QTest::newRow("tall page") << 1000.0 << 394;
    QTest::newRow("headings leave little room") << 100.0 << 262;
    QTest::newRow("in between") << 300.7 << 300;
}

void TestReportPaint::plotHeightStaysBetweenBounds() {
    QFETCH(double, budget);
    QFETCH(int, height);
    QCOMPARE(reportdoc::plotHeightFor(657, budget), height);
}

// Tries each plot at both heights that plotHeightFor can end at for this width; the lower one is
// where labels run out of room first.
void TestReportPaint::wholePlotInImage_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("height");
    for (const char* key : {"spl", "max", "exc", "pv", "imp", "gd"}) {
        QTest::addRow("%s at 0.4 W", key) << QString::fromLatin1(key) << 262;
        QTest::addRow("%s at 0.6 W", key) << QString::fromLatin1(key) << 394;
    }
}

void TestReportPaint::wholePlotInImage() {
    QFETCH(QString, key);
    QFETCH(int, height);
    const QImage image = reportdoc::renderByKey(key, twoModels(), {}, QSize(657, height));
    QCOMPARE(image.size(), QSize(3 * 657, 3 * height));
    // The factor of 3 is in the pixel size alone. With a ratio of 3 as well, Qt would draw the
    // image at a third of its width.
    QCOMPARE(image.devicePixelRatio(), 1.0);
    // The frequency axis with its tick labels and title below it, which take about 40 CSS px
    // (120 image rows); a plot kept at its on-screen minimum height loses them.
    const int axis = lowestAxisRow(image);
    QVERIFY2(axis > 0, "no axis line");
    // 35 CSS px are 105 image rows, somewhat less than the 120 expected, which leaves room for
    // other fonts.
    QVERIFY2(image.height() - 1 - axis >= 3 * 35,
             qPrintable(QStringLiteral("axis at row %1 of %2").arg(axis).arg(image.height())));
    // Starts three rows down, one CSS px, so that the thickness of the axis line is not taken for
    // a label.
    QVERIFY(anyDark(image, axis + 3, image.height()));
}

// "changes" tells whether the pair should alter the plot. It does when the pair belongs to that
// plot and its maximum is above its minimum; equal or reversed limits leave the automatic range in
// place.
void TestReportPaint::storedRanges_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("pair");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<bool>("changes");

    QTest::newRow("frequency") << "spl"
                               << "freq" << 50.0 << 500.0 << true;
    QTest::newRow("frequency, max below min") << "spl"
                                              << "freq" << 200.0 << 100.0 << false;
    QTest::newRow("frequency, max equals min") << "gd"
                                               << "freq" << 100.0 << 100.0 << false;
    QTest::newRow("SPL") << "spl"
                         << "spl" << 0.0 << 120.0 << true;
    QTest::newRow("SPL, max below min") << "spl"
                                        << "spl" << 120.0 << 0.0 << false;
    QTest::newRow("group delay") << "gd"
                                 << "gd" << 0.0 << 100.0 << true;
    QTest::newRow("impedance") << "imp"
                               << "ohm" << 0.0 << 100.0 << true;
    QTest::newRow("voltage pair unused") << "imp"
                                         << "volt" << 0.0 << 100.0 << false;
    QTest::newRow("current pair unused") << "imp"
                                         << "amp" << 0.0 << 100.0 << false;
    QTest::newRow("excursion") << "exc"
                               << "exc" << 0.0 << 50.0 << true;
    QTest::newRow("port speed") << "pv"
                                << "pv" << 0.0 << 60.0 << true;
    QTest::newRow("maximum SPL") << "max"
                                 << "max" << 0.0 << 150.0 << true;
    QTest::newRow("SPL pair on another plot") << "gd"
                                              << "spl" << 0.0 << 120.0 << false;
}

void TestReportPaint::storedRanges() {
    QFETCH(QString, key);
    QFETCH(QString, pair);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(bool, changes);

    PdfReportOptions options;
    PlotRangeSettings& r = options.ranges;
    // Holds pointers into options, which therefore has to outlive the map. A pair name used in the
    // data needs an entry here, because looking up a missing one gives null pointers that are then
    // written through.
    const QHash<QString, std::pair<std::optional<double>*, std::optional<double>*>> pairs = {
        {"freq", {&r.freqMin, &r.freqMax}}, {"spl", {&r.splMin, &r.splMax}},
        {"gd", {&r.gdMin, &r.gdMax}},       {"ohm", {&r.ohmMin, &r.ohmMax}},
        {"volt", {&r.voltMin, &r.voltMax}}, {"amp", {&r.ampMin, &r.ampMax}},
        {"exc", {&r.excMin, &r.excMax}},    {"pv", {&r.pvMin, &r.pvMax}},
        {"max", {&r.maxMin, &r.maxMax}},
    };
    *pairs[pair].first = lo;
    *pairs[pair].second = hi;

    const QSize size(400, 240);
    // Both images use the same models and size, so the stored range is the one difference. The
    // rows that expect no change rely on two renderings being equal to the pixel.
    const QImage automatic = reportdoc::renderByKey(key, twoModels(), {}, size);
    const QImage ranged = reportdoc::renderByKey(key, twoModels(), options, size);
    QCOMPARE(ranged != automatic, changes);
}

void TestReportPaint::footerBand() {
    // The writable area of an A4 page with 18/16/18/12 mm margins at 300 dpi: 174 × 269 mm.
    QImage page(2055, 3177, QImage::Format_RGB32);
    // The rows checked below are worked out at 300 dpi, or 11.81 px per mm, so the image has to
    // report that resolution.
    page.setDotsPerMeterX(k300Dpi);
    page.setDotsPerMeterY(k300Dpi);
    // A new QImage has undefined contents, and the check for white below needs a clean start.
    page.fill(Qt::white);
    QImage first;
    const int pages = PdfReport::paintReport(&page,
                                             [&] {
                                                 // Keeps the image as it is at the first call, before
                                                 // later pages are painted on it; the test for null
                                                 // stops later calls from replacing the copy.
                                                 if (first.isNull()) first = page.copy();
                                             },
                                             twoModels(), {});
    QVERIFY(pages >= 3);
    QVERIFY(!first.isNull());

    // Footer band ⌈7 mm⌉ = ⌈82.68⌉ = 83 px, so the content ends at row 3094; the rule sits
    // 2.2 mm = 25.98 px below it, 0.15 mm = 1.77 px thick, in #CFCFCF.
    const int contentHeight = 3177 - 83;
    QList<int> ruleRows;
    for (int y = contentHeight; y < page.height(); ++y) {
        const QRgb c = first.pixel(first.width() / 2, y);
        // The rule is less than two pixels thick, so its edge may be blended with white: values
        // from 183 to 231 count, as long as the pixel is a neutral grey. The middle column is
        // clear of the footer text at both sides.
        if (std::abs(qRed(c) - 0xCF) <= 24 && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c))
            ruleRows << y;
    }
    QVERIFY2(!ruleRows.isEmpty(), "no rule");
    // The rule should cover 25.98 to 27.75 px below the content, that is rows 25 to 27; 24 to 29
    // allows for rounding.
    QVERIFY2(ruleRows.first() >= contentHeight + 24 && ruleRows.last() <= contentHeight + 29,
             qPrintable(
                 QStringLiteral("rule rows %1 to %2").arg(ruleRows.first()).arg(ruleRows.last())));
    // Nothing of the content is painted below the content box; the footer text sits under the
    // rule, at the left (title) and at the right (page number).
    QVERIFY(allWhite(first, contentHeight, ruleRows.first() - 1));
    // The strips are about 34 and 25 mm wide on a 174 mm page, so text at one side cannot satisfy
    // the check for the other.
    const QImage left =
        first.copy(0, ruleRows.last() + 1, 400, page.height() - ruleRows.last() - 1);
    const QImage right = first.copy(first.width() - 300, ruleRows.last() + 1, 300,
                                    page.height() - ruleRows.last() - 1);
    QVERIFY(anyDark(left, 0, left.height()));
    QVERIFY(anyDark(right, 0, right.height()));
}

QTEST_MAIN(TestReportPaint)
#include "tst_reportpaint.moc"
