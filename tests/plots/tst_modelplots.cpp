#include "derivedresults.h"
#include "incompletedriver.h"
#include "modelplotfixture.h"
#include "textrecorder.h"

#include <QtTest>

using namespace modelplotfixture;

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

QTEST_MAIN(TestModelPlots)
#include "tst_modelplots.moc"
