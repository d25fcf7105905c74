// Print mode, overlays and labels of the model plots: the dimmed curves, the port-speed limits,
// the legend, the hover read-out and the reference and marker texts.
#include "derivedresults.h"
#include "modelplotfixture.h"
#include "textrecorder.h"

#include <QtTest>

using namespace modelplotfixture;

namespace {
// The alpha of a dimmed kBlue curve on the dark plot, worked out by hand: even whole, (40, 40,
// 255) reaches only 2.40 : 1 against #14181F, short of 3 : 1, so it is not dimmed at all.
constexpr int kBlueDimAlpha = 255;
} // namespace

class TestModelPlotOverlays : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void printMode();
    void overlaysLeaveTheActiveCurveInView();
    void paleColourReadsOnTheLightPlot();
    void printModeOtherPlots_data();
    void printModeOtherPlots();
    void portSpeedLimits_data();
    void portSpeedLimits();
    void legendLeavesThePlot_data();
    void legendLeavesThePlot();
    void readOutInsideThePlot();
    void lineAndMarkerLabelsKeepClear_data();
    void lineAndMarkerLabelsKeepClear();
};

void TestModelPlotOverlays::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_modelplotoverlays"));
    Theme::instance().setMode(Theme::Dark);
}

void TestModelPlotOverlays::init() {
    pp::g_C = 344;
}

void TestModelPlotOverlays::printMode() {
    // Model 1 is not the active one: on screen thin and faint, in print drawn as active.
    BoxModel quiet = sealed();
    quiet.name = QStringLiteral("Quiet");
    quiet.sensitivity_dB = 80;
    quiet.color = kBlue;
    ResponsePlot plot;
    plot.setModels({sealed(), quiet}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{40, 140});
    const int x = columnOf(600);
    const double y = yOf(sealedSpl(quiet, freqAtColumn(x), 1), 40, 140);
    const QRect legendCorner(int(kArea.right()) - 300, int(kArea.top()), 300, 60);

    const QImage screen = render(plot);
    const Cut thin = cutAt(screen, x, int(y) - 6, int(y) + 6, kBlue);
    // Dimmed to alpha 100, or as much more as 3 : 1 against the plot needs.
    const double dim = kBlueDimAlpha / 255.0;
    QVERIFY2(std::abs(thin.width - 1.8 * dim) < 0.25, qPrintable(QString::number(thin.width)));
    QVERIFY(countColour(screen, legendCorner, kRed) > 0);

    plot.setPrintMode(true);
    const QImage print = render(plot);
    const Cut full = cutAt(print, x, int(y) - 6, int(y) + 6, kBlue);
    QVERIFY(std::abs(full.centre - y) < 1.0);
    QVERIFY2(std::abs(full.width - 0.7 * 3) < 0.25, qPrintable(QString::number(full.width)));
    QCOMPARE(countColour(print, legendCorner, kRed), 0);
    QCOMPARE(countColour(print, legendCorner, kBlue), 0);
}

void TestModelPlotOverlays::overlaysLeaveTheActiveCurveInView() {
    // The passband runs along the top band, where the legend, the Fc and f₋₃ labels and the
    // reference texts would sit: each goes where it hides no part of the curve.
    BoxModel active = sealed();
    active.name = QStringLiteral("Sealed, a long name to make the legend wide");
    active.f3 = 60;
    BoxModel other = sealed();
    other.color = kBlue;
    other.sensitivity_dB = 80;
    ResponsePlot plot;
    plot.setModels({other, active}, 1);
    plot.setAxisRange(AxisId::Left, axisscale::Range{60, 90});
    const QImage img = render(plot);
    int hidden = 0;
    QString where;
    for (int x = int(kArea.left()) + 2; x < int(kArea.right()) - 2; ++x) {
        const double level = sealedSpl(active, freqAtColumn(x), 1);
        const double y = yOf(level, 60, 90);
        if (y < kArea.top() + 3 || y > kArea.bottom() - 3) continue;
        // The dashed reference lines at 88 and 85 dB are drawn over the curve on purpose.
        if (std::abs(level - 88) < 0.3 || std::abs(level - 85) < 0.3) continue;
        if (countColour(img, QRect(x, int(y) - 3, 1, 7), kRed) == 0) {
            ++hidden;
            where += QStringLiteral(" %1").arg(x);
        }
    }
    QVERIFY2(hidden == 0, qPrintable(where));
}

void TestModelPlotOverlays::paleColourReadsOnTheLightPlot() {
    // A model coloured in the dark mode (teal, 1.4 : 1 on the light plot) shown in the light
    // mode: its curve keeps the hue and reads at 3 : 1.
    Theme::instance().setMode(Theme::Light);
    BoxModel m = sealed();
    const QColor teal("#5EEAD4");
    m.color = teal;
    ResponsePlot plot;
    plot.setModels({m}, 0);
    const QImage img = render(plot);
    const QColor plotBg = Theme::instance().plotBg();
    Theme::instance().setMode(Theme::Dark);
    QVERIFY(Theme::contrastRatio(teal, plotBg) < 2);
    // The curve's core: the most frequent pixel of the teal's hue inside the area.
    QMap<QRgb, int> counts;
    const QRect area = kArea.toRect().adjusted(2, 2, -2, -2);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.hslSaturationF() > 0.3 && qAbs(c.hslHueF() - teal.hslHueF()) < 0.02)
                ++counts[c.rgb()];
        }
    QRgb core = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (!core || it.value() > counts.value(core)) core = it.key();
    const QColor drawn(core);
    QVERIFY2(counts.value(core) > 500, qPrintable(QString::number(counts.value(core))));
    QVERIFY2(Theme::contrastRatio(drawn, plotBg) >= 3, qPrintable(drawn.name()));
}

void TestModelPlotOverlays::printModeOtherPlots_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("group delay") << "delay";
    QTest::newRow("impedance only") << "load";
    QTest::newRow("excursion") << "excursion";
    QTest::newRow("port speed") << "port";
    QTest::newRow("maximum SPL") << "max";
}

void TestModelPlotOverlays::printModeOtherPlots() {
    // The second model is not the active one: on screen it is drawn at width 1.8 with alpha
    // 100 or more (3 : 1 against the plot), in print as active at 0.7 × 3 = 2.1 px; the legend goes
    // away in print.
    QFETCH(QString, kind);
    BoxModel first = kind == "port" ? vented() : sealed();
    BoxModel second = first;
    second.color = kBlue;
    first.xmax_mm = 5;
    second.xmax_mm = 10;
    if (kind != "port") {
        second.fc = 25;
        second.Qtc = 1.2;
    }
    if (kind == "port") second.fb = 45;
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    if (kind == "load") static_cast<VoltagePlot*>(plot.get())->mode = 1;
    // At 1 W the red 17 m/s limit line lies above the range and cannot pass for the first curve.
    if (kind == "port") plot->setPower(1);
    plot->setModels({first, second}, 0);
    const QImage screen = render(*plot);
    plot->setPrintMode(true);
    const QImage print = render(*plot);

    // A column where the second curve runs clear of the first and of the edges. A cut across a
    // line of slope s is √(1 + s²) times as thick as the line.
    int x = -1;
    double slope = 0;
    for (int c = int(kArea.left()) + 20; c < int(kArea.right()) - 20 && x < 0; c += 7) {
        const Cut here = peakCut(print, c, kArea, kBlue);
        const Cut left = peakCut(print, c - 4, kArea, kBlue);
        const Cut right = peakCut(print, c + 4, kArea, kBlue);
        const Cut red = peakCut(print, c, kArea, kRed);
        slope = (right.centre - left.centre) / 8;
        if (here.width > 0.5 && left.width > 0.5 && right.width > 0.5 && std::abs(slope) < 1 &&
            here.centre > kArea.top() + 10 && here.centre < kArea.bottom() - 10 &&
            (red.width == 0 || std::abs(red.centre - here.centre) > 15))
            x = c;
    }
    QVERIFY2(x > 0, "no column where the second curve runs alone");
    const double stretch = std::sqrt(1 + slope * slope);
    const Cut full = peakCut(print, x, kArea, kBlue);
    const Cut thin = cutAt(screen, x, int(full.centre) - 6, int(full.centre) + 6, kBlue);
    QVERIFY2(std::abs(full.width - 0.7 * 3 * stretch) < 0.3,
             qPrintable(QStringLiteral("%1 at x %2").arg(full.width).arg(x)));
    const double dim = kBlueDimAlpha / 255.0;
    QVERIFY2(std::abs(thin.width - 1.8 * dim * stretch) < 0.25,
             qPrintable(QStringLiteral("%1 at x %2").arg(thin.width).arg(x)));
    QVERIFY(std::abs(thin.centre - full.centre) < 1);

    // Legend row names are set in the axis colour, which nothing else inside the area uses;
    // the legend goes wherever it hides no curve.
    const QColor ink = Theme::instance().plotAxis();
    QRect legend;
    const QRect area = kArea.toRect().adjusted(2, 2, -2, -2); // inside the axis lines
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (countColour(screen, QRect(x, y, 1, 1), ink) > 0) legend |= QRect(x, y, 1, 1);
    QVERIFY(countColour(screen, legend, ink) > 20);
    QCOMPARE(countColour(print, legend, ink), 0);
}

void TestModelPlotOverlays::portSpeedLimits_data() {
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("portFlare");
    QTest::addColumn<int>("frontFlare");
    QTest::addColumn<QList<int>>("limits");
    QTest::newRow("vented straight") << 1 << 0 << 2 << QList<int>{17};
    QTest::newRow("vented both ends") << 1 << 2 << 0 << QList<int>{28};
    // A 4th-order box's output port is its main port.
    QTest::newRow("4th order") << 3 << 1 << 2 << QList<int>{22};
    // A 6th-order box: the front port by its own flare, the rear port by the main one.
    QTest::newRow("6th order") << 4 << 0 << 2 << QList<int>{28, 17};
}

void TestModelPlotOverlays::portSpeedLimits() {
    QFETCH(int, encType);
    QFETCH(int, portFlare);
    QFETCH(int, frontFlare);
    QFETCH(QList<int>, limits);
    BoxModel m = vented();
    m.encType = encType;
    m.portFlare = portFlare;
    m.portFrontFlare = frontFlare;
    BoxModel other = vented();
    other.portFlare = 1; // 22 m/s, shown only in print
    other.color = kBlue;
    PortVelocityPlot plot;
    plot.setPower(0.01); // curves near the bottom, away from the limit lines
    plot.setModels({m, other}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{0, 40});
    const QColor error = Theme::instance().statusError();
    auto lineAt = [&](const QImage& img, int limit) {
        const int y = int(yOf(limit, 0, 40));
        return countTinted(img, QRect(200, y - 1, 700, 3), error) > 100;
    };
    const QImage screen = render(plot);
    for (int limit : {17, 22, 28})
        QCOMPARE(lineAt(screen, limit), limits.contains(limit));
    plot.setPrintMode(true);
    const QImage print = render(plot);
    for (int limit : {17, 22, 28})
        QCOMPARE(lineAt(print, limit), limits.contains(limit) || limit == 22);
}

namespace {

// The SPL plot's size in the window on a 1366 × 768 screen.
const QSize kLaptopPlot(656, 298);

QImage renderAt(QWidget& w, const QSize& size) {
    w.resize(size);
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

// n models with long names: vented ones (with cone and port rows) and sealed ones.
QList<BoxModel> longNamedModels(int n) {
    const QColor colours[] = {QColor("#5EEAD4"), QColor("#F472B6"), QColor("#FBBF24"),
                              QColor("#60A5FA"), QColor("#A78BFA")};
    QList<BoxModel> models;
    for (int k = 0; k < n; ++k) {
        BoxModel m = k % 2 ? sealed() : vented();
        m.name = QStringLiteral("Model %1, a woofer in a box with a name long enough to elide")
                     .arg(k + 1);
        m.volumeL = 30 + 10 * k;
        m.fb = 28 + 3 * k;
        m.f3 = 40 + 4 * k;
        m.color = colours[k];
        models.append(m);
    }
    return models;
}

} // namespace

void TestModelPlotOverlays::legendLeavesThePlot_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366 × 768 window") << kLaptopPlot;
    QTest::newRow("test size") << QSize(kW, kH);
}

void TestModelPlotOverlays::legendLeavesThePlot() {
    QFETCH(QSize, size);
    // Five models, three vented with cone and port rows: 5 + 3 · 2 = 11 legend rows, whose
    // box covers curves and marker labels wherever it goes inside the plot.
    ResponsePlot plot;
    plot.setModels(longNamedModels(5), 0);
    const QImage img = renderAt(plot, size);
    const QRectF legend = plot.legendBox();
    const QRectF area = plot.plotRect();
    QVERIFY(!legend.isEmpty());
    // Beside the plot: every curve and marker label is drawn inside the area, the legend none
    // of it.
    QVERIFY2(!legend.intersects(area),
             qPrintable(QStringLiteral("legend %1,%2 %3×%4, plot right %5")
                            .arg(legend.x())
                            .arg(legend.y())
                            .arg(legend.width())
                            .arg(legend.height())
                            .arg(area.right())));
    QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(legend));
    QVERIFY(legend.left() > area.right());
    // All rows shown: 5 model rows of 16 px and 6 sub-rows of 13 px, plus 8 px of backing.
    QCOMPARE(legend.height(), 5 * 16.0 + 6 * 13.0 + 8);
    // The plot keeps most of the width.
    QVERIFY(area.width() > 0.5 * size.width());

    // One model with a short name has room in the plot and stays there.
    ResponsePlot one;
    one.setModels({sealed()}, 0);
    renderAt(one, size);
    QVERIFY(one.plotRect().contains(one.legendBox()));
    QCOMPARE(one.plotRect().right(), size.width() - 16.0);
}

void TestModelPlotOverlays::readOutInsideThePlot() {
    // Three long names at the laptop size: wherever the pointer is, the read-out lies wholly
    // inside the plot.
    ResponsePlot plot;
    QList<BoxModel> models = longNamedModels(3);
    for (BoxModel& m : models)
        m.name += QStringLiteral(", and a few more words to make it longer still");
    plot.setModels(models, 1);
    renderAt(plot, kLaptopPlot);
    const QRectF area = plot.plotRect();
    for (double t = 0; t <= 1.0001; t += 0.05) {
        const QPointF at(area.left() + 1 + t * (area.width() - 2), area.center().y());
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&plot, &move);
        renderAt(plot, kLaptopPlot);
        const QRect box = plot.readoutBox();
        QVERIFY2(!box.isEmpty(), qPrintable(QString::number(at.x())));
        QVERIFY2(area.contains(QRectF(box)),
                 qPrintable(QStringLiteral("x %1: box %2…%3, plot %4…%5")
                                .arg(at.x())
                                .arg(box.left())
                                .arg(box.right())
                                .arg(area.left())
                                .arg(area.right())));
    }
}

void TestModelPlotOverlays::lineAndMarkerLabelsKeepClear_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<BoxModel>>("models"); // the last one active
    QTest::addColumn<double>("watts");
    // The sealed fixture's driver, so that every kind of box can be worked out from it.
    auto box = [](int encType, double litres, const QColor& colour) {
        BoxModel m = sealed();
        m.name = QStringLiteral("Box %1").arg(encType);
        m.encType = encType;
        m.volumeL = litres;
        m.fb = 30;
        m.QL = 7;
        m.volumeFront_L = 30;
        m.fbFront = 60;
        m.color = colour;
        pp::computeDerivedResults(m);
        return m;
    };
    const BoxModel closed = box(0, 40, QColor("#F59E0B"));
    const BoxModel big = box(1, 73, kRed);
    const BoxModel sixth = box(4, 40, QColor("#5EEAD4"));
    const BoxModel fourth = box(3, 40, QColor("#A78BFA"));
    const BoxModel line = box(5, 50, QColor("#F472B6"));
    // Three models on a laptop's plot, their curves through the texts' first places.
    for (double w : {30.0, 100.0, 300.0})
        QTest::newRow(qPrintable(QStringLiteral("port speed, vented 73 L, %1 W").arg(w)))
            << QStringLiteral("port") << QList<BoxModel>{sixth, box(1, 30, kBlue), big} << w;
    const QList<std::pair<const char*, BoxModel>> responses{
        {"6th order", sixth}, {"4th order", fourth}, {"line", line}, {"vented 73 L", big}};
    for (const auto& [name, m] : responses)
        for (double w : {1.0, 100.0})
            QTest::newRow(qPrintable(QStringLiteral("response, %1, %2 W").arg(name).arg(w)))
                << QStringLiteral("response") << QList<BoxModel>{closed, big, line, m} << w;
}

void TestModelPlotOverlays::lineAndMarkerLabelsKeepClear() {
    QFETCH(QString, kind);
    QFETCH(QList<BoxModel>, models);
    QFETCH(double, watts);
    const BoxModel model = models.last();
    const std::unique_ptr<PlotBase> base = makePlot(kind);
    auto* plot = static_cast<ModelPlot*>(base.get());
    plot->setPower(watts);
    plot->setModels(models, models.size() - 1);
    plot->resize(kLaptopPlot);
    probe::TextRecorder rec(kLaptopPlot);
    plot->render(&rec);
    const OverlaySpace& space = plot->drawnSpace();
    const QRectF area = plot->plotRect();
    const axisscale::Range fr = drawnRange(*plot, AxisId::Frequency);
    // Where each marker's line runs.
    QList<double> lines;
    for (double f : {model.encType == 1 ? model.fb : model.fc, model.f3,
                     model.encType == 1 ? model.portPipeResonance : 0.0})
        if (f > fr.lo && f < fr.hi)
            lines.append(area.left() +
                         area.width() * std::log10(f / fr.lo) / std::log10(fr.hi / fr.lo));
    const QStringList references{QStringLiteral("+3 dB"), QStringLiteral("peak"),
                                 QStringLiteral("ref"), QStringLiteral("−3 dB")};
    // A plot that moves its legend beside itself draws everything again: its last frame
    // starts where the first text drawn (the first frequency label) comes again.
    const QList<probe::TextRun>& runs = rec.runs();
    QVERIFY(!runs.isEmpty());
    qsizetype first = 0;
    for (qsizetype i = 0; i < runs.size(); ++i)
        if (runs[i].text == runs[0].text && runs[i].start.y() == runs[0].start.y()) first = i;
    int referenceTexts = 0;
    for (const probe::TextRun& r : runs.mid(first)) {
        const QRectF box = r.box();
        if (references.contains(r.text) || r.text.endsWith(QStringLiteral("m/s limit"))) {
            // On its line, inside the plot, and no curve runs through it.
            ++referenceTexts;
            QVERIFY2(area.contains(box), qPrintable(r.text));
            QVERIFY2(space.curveCrossings(box) == 0,
                     qPrintable(QStringLiteral("a curve runs through \"%1\" at %2, %3")
                                    .arg(r.text)
                                    .arg(box.left())
                                    .arg(box.top())));
        } else if (r.text.contains(QStringLiteral(" = ")) ||
                   r.text.startsWith(QStringLiteral("port pipe"))) {
            // A marker label: no other marker's line crosses it.
            for (double x : lines)
                QVERIFY2(!(x > box.left() + 1 && x < box.right() - 1),
                         qPrintable(QStringLiteral("a marker line at %1 crosses \"%2\" (%3 to %4)")
                                        .arg(x)
                                        .arg(r.text)
                                        .arg(box.left())
                                        .arg(box.right())));
        }
    }
    QVERIFY2(referenceTexts >= 1, qPrintable(rec.texts().join(QLatin1Char('|'))));
}

QTEST_MAIN(TestModelPlotOverlays)
#include "tst_modelplotoverlays.moc"
