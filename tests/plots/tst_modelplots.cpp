#include "derivedresults.h"
#include "incompletedriver.h"
#include "modelplotfixture.h"
#include "textrecorder.h"

#include <QtTest>

using namespace modelplotfixture;

namespace {
// The alpha of a dimmed kBlue curve on the dark plot, worked out by hand: even whole, (40, 40,
// 255) reaches only 2.40 : 1 against #14181F, short of 3 : 1, so it is not dimmed at all.
constexpr int kBlueDimAlpha = 255;
} // namespace

class TestModelPlots : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void emptyRanges_data();
    void emptyRanges();
    void incompleteModelNamesWhatItLacks_data();
    void incompleteModelNamesWhatItLacks();
    void incompleteBesideCompleteIsNamed_data();
    void incompleteBesideCompleteIsNamed();
    void responseCurve_data();
    void responseCurve();
    void responseVented();
    void responseAllPointsCut();
    void groupDelayCurve();
    void impedanceCurve();
    void loadVoltageIsFlat();
    void currentTicksShareDecimals_data();
    void currentTicksShareDecimals();
    void excursionCurve();
    void portSpeedCurve();
    void maxSplCurve();
    void filterPerPlot_data();
    void filterPerPlot();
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

void TestModelPlots::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_modelplots"));
    Theme::instance().setMode(Theme::Dark);
}

void TestModelPlots::init() {
    pp::g_C = 344;
}

void TestModelPlots::emptyRanges_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::newRow("response") << "response" << 60.0 << 110.0;
    QTest::newRow("group delay") << "delay" << 0.0 << 12.0;
    QTest::newRow("amplifier load") << "load" << 0.0 << 10.0;
    QTest::newRow("excursion") << "excursion" << 0.0 << 2.0;
    QTest::newRow("port speed") << "port" << 0.0 << 1.2;
    QTest::newRow("maximum SPL") << "max" << 75.0 << 125.0;
}

void TestModelPlots::emptyRanges() {
    QFETCH(QString, kind);
    QFETCH(double, lo);
    QFETCH(double, hi);
    // An empty list, and a model without the data the plot needs, which counts as none.
    BoxModel empty;
    empty.encType = kind == "port" ? 1 : 0;
    for (const QList<BoxModel>& models : {QList<BoxModel>{}, QList<BoxModel>{empty}}) {
        const std::unique_ptr<PlotBase> plot = makePlot(kind);
        plot->setModels(models, models.isEmpty() ? -1 : 0);
        const QImage img = render(*plot);
        const axisscale::Range r = drawnRange(*plot, AxisId::Left);
        QCOMPARE(r.lo, lo);
        QVERIFY(std::abs(r.hi - hi) < 1e-9);
        if (kind == "load") {
            QCOMPARE(drawnRange(*plot, AxisId::InnerRight).hi, 0.75);
            QCOMPARE(drawnRange(*plot, AxisId::OuterRight).hi, 15.0);
        }
        // The message in the middle of the plot, in the dim-line colour.
        const QPoint c = kArea.center().toPoint();
        QVERIFY(countTinted(img, QRect(c.x() - 200, c.y() - 10, 400, 20),
                            Theme::instance().plotDimLine()) > 50);
    }
}

void TestModelPlots::incompleteModelNamesWhatItLacks_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("message");
    // A closed box's fc and Qtc come from fs, Qts and Vas, its level adds the sensitivity
    // (Qes, or Qms with Qts); a vented box's level is its circuit (fs, Qms, Re, Mms, BL, Sd)
    // anchored to the sensitivity. With Qts on record either partial Q gives the other, so
    // both missing read "Qms or Qes". Impedance, excursion and port speed drive the motor;
    // the maximum SPL also takes Xmax. A sealed box's group delay needs fc and Qtc only: it
    // is drawn (see incompleteSealedDelayIsDrawn).
    QTest::newRow("sealed response") << "response" << 0 << "Needs Qms or Qes";
    QTest::newRow("vented response") << "response" << 1 << "Needs Qms or Qes, Mms and BL";
    QTest::newRow("vented group delay") << "delay" << 1 << "Needs Qms or Qes, Mms and BL";
    QTest::newRow("sealed load") << "load" << 0 << "Needs Qms or Qes, Mms and BL";
    QTest::newRow("vented excursion") << "excursion" << 1 << "Needs Qms or Qes, Mms and BL";
    QTest::newRow("vented port speed") << "port" << 1 << "Needs Qms or Qes, Mms and BL";
    QTest::newRow("sealed port speed")
        << "port" << 0 << "Select a ported or bandpass enclosure to see port velocity.";
    QTest::newRow("sealed maximum SPL") << "max" << 0 << "Needs Qms or Qes, Mms, BL and Xmax";
}

void TestModelPlots::incompleteModelNamesWhatItLacks() {
    QFETCH(QString, kind);
    QFETCH(int, encType);
    QFETCH(QString, message);
    // fs 45 Hz, Qts 0.35, Vas 20 L, Re 6 Ω, Sd 132 cm²; no Qes, Qms, Mms or BL. Listed and
    // active, it has no curve: the plot says what it lacks where the curve would be.
    BoxModel m = incompleteDriverModel(encType);
    pp::computeDerivedResults(m);
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setModels({m}, 0);
    plot->resize(kW, kH);
    probe::TextRecorder rec(QSize(kW, kH));
    plot->render(&rec);
    QVERIFY2(rec.texts().contains(message), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QVERIFY(!rec.texts().contains(QStringLiteral("Add a model to see its frequency response.")));
    // In the middle of the plot area.
    for (const probe::TextRun& r : rec.runs())
        if (r.text == message) QVERIFY(kArea.contains(r.box().center()));
}

void TestModelPlots::incompleteBesideCompleteIsNamed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("row");
    // Beside a drawn model the one that cannot be drawn keeps its legend row, with what it
    // lacks under it; the sealed group delay takes fc and Qtc alone and draws it.
    QTest::newRow("response") << "response"
                              << "needs Qms or Qes";
    QTest::newRow("load") << "load"
                          << "needs Qms or Qes, Mms and BL";
    QTest::newRow("excursion") << "excursion"
                               << "needs Qms or Qes, Mms and BL";
    QTest::newRow("group delay") << "delay" << QString();
}

void TestModelPlots::incompleteBesideCompleteIsNamed() {
    QFETCH(QString, kind);
    QFETCH(QString, row);
    // M2: fs 45 Hz, Qts 0.35, Vas 20 L, Re 6 Ω, Sd 132 cm² in a sealed 40 L; no Qes, Qms, Mms
    // or BL.
    BoxModel m;
    m.name = QStringLiteral("M2");
    m.encType = 0;
    m.fs = 45;
    m.Qts = 0.35;
    m.Vas_L = 20;
    m.volumeL = 40;
    m.Re = 6;
    m.Sd_cm2 = 132;
    m.color = kBlue;
    pp::computeDerivedResults(m);
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setModels({sealed(), m}, 0);
    plot->resize(kW, kH);
    probe::TextRecorder rec(QSize(kW, kH));
    plot->render(&rec);
    const QString texts = rec.texts().join(QLatin1Char('|'));
    QVERIFY2(rec.texts().contains(QStringLiteral("M2")), qPrintable(texts));
    QVERIFY(rec.texts().contains(QStringLiteral("Sealed")));
    if (row.isEmpty()) {
        QVERIFY2(!texts.contains(QStringLiteral("needs")), qPrintable(texts));
        return;
    }
    // Under the model's row in the legend, not over the curves.
    QVERIFY2(rec.texts().contains(row), qPrintable(texts));
    const QRectF legend = static_cast<ModelPlot&>(*plot).legendBox();
    QRectF name, needs;
    for (const probe::TextRun& r : rec.runs()) {
        if (r.text == row) needs = r.box();
        if (r.text == QLatin1String("M2")) name = r.box();
    }
    QVERIFY(legend.contains(needs.center()) && legend.contains(name.center()));
    QVERIFY(needs.top() >= name.bottom() - 1);
}

void TestModelPlots::responseCurve_data() {
    QTest::addColumn<double>("watts");
    QTest::addColumn<int>("hpfOrder");
    QTest::addColumn<double>("cabinGain");
    QTest::addColumn<double>("f");
    QTest::newRow("1 W at 30 Hz") << 1.0 << 0 << 0.0 << 30.0;
    QTest::newRow("100 W at 40 Hz") << 100.0 << 0 << 0.0 << 40.0;
    QTest::newRow("filter 2 at 25 Hz") << 1.0 << 2 << 0.0 << 25.0;
    QTest::newRow("filter 4 at 35 Hz") << 1.0 << 4 << 0.0 << 35.0;
    QTest::newRow("cabin +10 dB at 28 Hz") << 1.0 << 0 << 10.0 << 28.0;
}

void TestModelPlots::responseCurve() {
    QFETCH(double, watts);
    QFETCH(int, hpfOrder);
    QFETCH(double, cabinGain);
    QFETCH(double, f);
    BoxModel m = sealed();
    m.hpfOrder = hpfOrder;
    m.hpfFreq = 30;
    ResponsePlot plot;
    plot.setPower(watts);
    if (cabinGain != 0) plot.setCabinEnv(cabingain::CabinEnv{40, 0.7, cabinGain});
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{40, 130});
    const QImage img = render(plot);

    const int x = columnOf(f);
    const double fc = freqAtColumn(x);
    double level = sealedSpl(m, fc, watts);
    // Butterworth high-pass of order n: |H|² = x^(2n)/(1 + x^(2n)).
    if (hpfOrder > 0) {
        const double x2n = std::pow(fc / 30, 2 * hpfOrder);
        level += 10 * std::log10(x2n / (1 + x2n));
    }
    // Cabin: the resonance added to the gain, rounded into 0 dB from above.
    if (cabinGain != 0) {
        const double r = fc / 40;
        const double s = cabinGain - 10 * std::log10(std::pow(1 - r * r, 2) + std::pow(r / 0.7, 2));
        level += (s + std::sqrt(s * s + 4)) / 2;
    }
    verifyPasses(img, x, yOf(level, 40, 130), kRed);
}

void TestModelPlots::responseVented() {
    // The total curve of a vented box, ω·|cone − port| referred to its value at 1 kHz, where
    // the level is the sensitivity at the applied power.
    const BoxModel m = vented();
    const double watts = 0.01;
    ResponsePlot plot;
    plot.setPower(watts);
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{20, 90});
    const QImage img = render(plot);
    // Where the dashed cone and dotted port curves run clear of the total.
    for (double f : {35.0, 50.0, 70.0, 200.0}) {
        const int x = columnOf(f);
        verifyPasses(img, x, yOf(ventedSpl(m, freqAtColumn(x), watts), 20, 90), kRed);
    }
}

void TestModelPlots::responseAllPointsCut() {
    // A 4th-order bandpass whose every point lies 150 dB down (a subsonic filter with its
    // corner far above the range): it has data, no point counts, and the plot takes the range
    // of an empty list instead of rounding unset extremes.
    BoxModel m = vented();
    m.encType = 3;
    m.peakLevel_dB = 90;
    m.hpfOrder = 4;
    m.hpfFreq = 1e6;
    ResponsePlot plot;
    plot.setModels({m}, 0);
    render(plot);
    const axisscale::Range r = drawnRange(plot, AxisId::Left);
    QCOMPARE(r.lo, 60.0);
    QCOMPARE(r.hi, 110.0);
}

void TestModelPlots::groupDelayCurve() {
    BoxModel m = sealed();
    GroupDelayPlot plot;
    plot.setModels({m}, 0);
    const QImage img = render(plot);
    QCOMPARE(drawnRange(plot, AxisId::Left).hi, 12.0); // 1000/(2π·52·0.69) = 4.4 ms < 10
    // Group delay of s²/(s² + s/Q + 1) at W = f/fc: (1/(ωc·Q))·(1 + W²)/((1 − W²)² + (W/Q)²).
    for (double f : {20.0, 45.0, 120.0}) {
        const int x = columnOf(f);
        const double w = freqAtColumn(x) / m.fc;
        const double d = std::pow(1 - w * w, 2) + std::pow(w / m.Qtc, 2);
        const double ms = 1000 / (2 * kPi * m.fc * m.Qtc) * (1 + w * w) / d;
        verifyPasses(img, x, yOf(ms, 0, 12), kRed);
    }
}

void TestModelPlots::impedanceCurve() {
    BoxModel m = sealed();
    VoltagePlot plot;
    plot.mode = 1;
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::OuterRight, axisscale::Range{0, 40});
    const QImage img = render(plot);
    for (double f : {25.0, 40.0, 150.0}) {
        const int x = columnOf(f);
        verifyPasses(img, x, yOf(std::abs(sealedDrive(m, freqAtColumn(x)).zin), 0, 40), kRed);
    }
    // Re of the one driver: the dotted marker at 6 Ω.
    const int y6 = int(yOf(6, 0, 40));
    QVERIFY(countTinted(img, QRect(280, y6 - 1, 60, 3), Theme::instance().plotDimLine()) > 10);
}

// The amplifier is a voltage source: at 10 W into the coil's 6 Ω it holds √60 = 7.75 V RMS at
// every frequency, through the impedance peak at fc (52 Hz) as well.
void TestModelPlots::loadVoltageIsFlat() {
    const BoxModel m = sealed();
    VoltagePlot plot;
    plot.setPower(10);
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{0, 10});
    // Current and impedance pressed to the bottom, away from the voltage.
    plot.setAxisRange(AxisId::InnerRight, axisscale::Range{0, 100});
    plot.setAxisRange(AxisId::OuterRight, axisscale::Range{0, 1000});
    const QImage img = render(plot);
    const QRectF area(kArea.left(), kArea.top(), kW - 146, kArea.height());
    for (double f : {15.0, 40.0, 52.0, 70.0, 300.0}) {
        const int x = int(area.left() + area.width() * std::log10(f / 10) / 2);
        verifyPasses(img, x, area.top() + area.height() * (10 - std::sqrt(60.0)) / 10, kRed);
    }
}

void TestModelPlots::currentTicksShareDecimals_data() {
    QTest::addColumn<double>("top");
    QTest::addColumn<QStringList>("ticks");
    // Steps of 1, 0.5 and 0.25 A: every label of the axis with the decimals of its step.
    QTest::newRow("0 to 5 A") << 5.0 << QStringList{"0", "1", "2", "3", "4", "5"};
    QTest::newRow("0 to 3 A") << 3.0
                              << QStringList{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0"};
    QTest::newRow("0 to 1.5 A") << 1.5 << QStringList{"0.00", "0.25", "0.50", "0.75",
                                                      "1.00", "1.25", "1.50"};
}

void TestModelPlots::currentTicksShareDecimals() {
    QFETCH(double, top);
    QFETCH(QStringList, ticks);
    VoltagePlot plot;
    plot.setModels({sealed()}, 0);
    plot.setAxisRange(AxisId::InnerRight, axisscale::Range{0, top});
    plot.resize(kW, kH);
    render(plot);
    probe::TextRecorder rec(QSize(kW, kH));
    plot.render(&rec);
    // The current labels: the first column right of the plot.
    const double right = plot.plotRect().right();
    QStringList shown;
    for (const probe::TextRun& r : rec.runs())
        if (r.start.x() >= right + 3 && r.start.x() < right + 30) shown.append(r.text);
    shown.sort();
    ticks.sort();
    QCOMPARE(shown, ticks);
}

void TestModelPlots::excursionCurve() {
    BoxModel m = sealed();
    ExcursionPlot plot;
    plot.setPower(10);
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{0, 6});
    const QImage img = render(plot);
    for (double f : {25.0, 40.0, 80.0}) {
        const int x = columnOf(f);
        verifyPasses(img, x, yOf(sealedExcursion(m, freqAtColumn(x), 10), 0, 6), kRed);
    }
}

void TestModelPlots::portSpeedCurve() {
    const BoxModel m = vented();
    const double watts = 0.01;
    PortVelocityPlot plot;
    plot.setPower(watts);
    plot.setModels({m}, 0);
    const double top = 2 * ventedPortSpeed(m, 30, watts);
    plot.setAxisRange(AxisId::Left, axisscale::Range{0, top});
    const QImage img = render(plot);
    for (double f : {24.0, 40.0, 60.0}) {
        const int x = columnOf(f);
        verifyPasses(img, x, yOf(ventedPortSpeed(m, freqAtColumn(x), watts), 0, top), kRed);
    }
}

void TestModelPlots::maxSplCurve() {
    BoxModel m = sealed();
    m.xmax_mm = 5;
    m.hpfOrder = 4; // the filter plays no part here
    m.hpfFreq = 40;
    MaxSplPlot plot;
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{70, 120});
    const QImage img = render(plot);
    // Excursion grows as √P: the ceiling is where it reaches Xmax, P = (Xmax/x at 1 W)².
    // The curve is drawn through 201 points, so check at three of them.
    for (int i : {20, 50, 80}) {
        const double f = 10 * std::pow(100.0, i / 200.0);
        const double watts = std::pow(5 / sealedExcursion(m, f, 1), 2);
        QVERIFY(watts < 20000);
        const double x = kArea.left() + kArea.width() * i / 200.0;
        verifyPasses(img, int(x), yOf(sealedSpl(m, f, watts), 70, 120), kRed);
    }
}

void TestModelPlots::filterPerPlot_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("order");
    for (const char* kind : {"delay", "load", "excursion", "port"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, 12 dB/oct").arg(kind))) << QString(kind) << 2;
        QTest::newRow(qPrintable(QStringLiteral("%1, 24 dB/oct").arg(kind))) << QString(kind) << 4;
    }
}

void TestModelPlots::filterPerPlot() {
    // A subsonic filter at 40 Hz: the group-delay plot adds the filter's delay, the amplifier
    // load, excursion and port air speed plots drive the model with the power the filter
    // passes, P·|H|², |H|² = x^(2n)/(1 + x^(2n)) for a Butterworth high-pass of order n.
    QFETCH(QString, kind);
    QFETCH(int, order);
    const double corner = 40;
    const double watts = kind == "port" ? 0.01 : 10;
    BoxModel m = kind == "port" ? vented() : sealed();
    m.hpfOrder = order;
    m.hpfFreq = corner;
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setPower(watts);
    plot->setModels({m}, 0);
    double top = 0;
    if (kind == "delay") top = 60;
    if (kind == "load") {
        top = 25;
        // Current and impedance pressed to the bottom, away from the voltage.
        plot->setAxisRange(AxisId::InnerRight, axisscale::Range{0, 100});
        plot->setAxisRange(AxisId::OuterRight, axisscale::Range{0, 1000});
    }
    if (kind == "excursion") top = 10;
    if (kind == "port") top = 2 * ventedPortSpeed(m, 30, watts);
    plot->setAxisRange(AxisId::Left, axisscale::Range{0, top});
    const QImage img = render(*plot);

    // Group delay of one section s²/(s² + s/Q + 1) with its corner at fc, in ms.
    auto sectionDelay = [](double f, double fc, double q) {
        const double w = f / fc;
        const double d = std::pow(1 - w * w, 2) + std::pow(w / q, 2);
        return 1000 / (2 * kPi * fc * q) * (1 + w * w) / d;
    };
    // The amplifier load plot keeps 88 px right of its area for the current and impedance axes.
    const QRectF area(kArea.left(), kArea.top(), kind == "load" ? kW - 146 : kArea.width(),
                      kArea.height());
    for (double f : {32.0, 40.0, 50.0}) {
        const int x = int(area.left() + area.width() * std::log10(f / 10) / 2);
        const double fx = 10 * std::pow(100.0, (x + 0.5 - area.left()) / area.width());
        const double x2n = std::pow(fx / corner, 2 * order);
        const double passed = watts * x2n / (1 + x2n);
        double expected = 0;
        if (kind == "delay") {
            expected = sectionDelay(fx, m.fc, m.Qtc);
            expected += order == 2 ? sectionDelay(fx, corner, 1 / std::sqrt(2.0))
                                   : sectionDelay(fx, corner, 1.3065629648763764) +
                                         sectionDelay(fx, corner, 0.541196100146197);
        }
        if (kind == "load") expected = driveVolts(m, passed);
        if (kind == "excursion") expected = sealedExcursion(m, fx, passed);
        if (kind == "port") expected = ventedPortSpeed(m, fx, passed);
        QVERIFY(expected > 0.03 * top && expected < 0.95 * top);
        verifyPasses(img, x, area.top() + area.height() * (top - expected) / top, kRed);
    }
}

void TestModelPlots::printMode() {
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

void TestModelPlots::overlaysLeaveTheActiveCurveInView() {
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

void TestModelPlots::paleColourReadsOnTheLightPlot() {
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

void TestModelPlots::printModeOtherPlots_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("group delay") << "delay";
    QTest::newRow("impedance only") << "load";
    QTest::newRow("excursion") << "excursion";
    QTest::newRow("port speed") << "port";
    QTest::newRow("maximum SPL") << "max";
}

void TestModelPlots::printModeOtherPlots() {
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

void TestModelPlots::portSpeedLimits_data() {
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

void TestModelPlots::portSpeedLimits() {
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

void TestModelPlots::legendLeavesThePlot_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366 × 768 window") << kLaptopPlot;
    QTest::newRow("test size") << QSize(kW, kH);
}

void TestModelPlots::legendLeavesThePlot() {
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

void TestModelPlots::readOutInsideThePlot() {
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

void TestModelPlots::lineAndMarkerLabelsKeepClear_data() {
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

void TestModelPlots::lineAndMarkerLabelsKeepClear() {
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

QTEST_MAIN(TestModelPlots)
#include "tst_modelplots.moc"
