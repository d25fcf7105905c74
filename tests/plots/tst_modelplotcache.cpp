#include "modelplotfixture.h"

#include <QtTest>

using namespace modelplotfixture;

class TestModelPlotCache : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void changesShowAtNextPaint_data();
    void changesShowAtNextPaint();
    void framesAtDeviceResolution_data();
    void framesAtDeviceResolution();
    void fractionalDeviceOffset();
    void pdfKeepsVectors_data();
    void pdfKeepsVectors();
    void frameWordsInWidgetFont_data();
    void frameWordsInWidgetFont();
};

void TestModelPlotCache::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_modelplotcache"));
    Theme::instance().setMode(Theme::Dark);
}

void TestModelPlotCache::init() {
    pp::g_C = 344;
}

void TestModelPlotCache::changesShowAtNextPaint_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("response") << "response";
    QTest::newRow("group delay") << "delay";
    QTest::newRow("amplifier load") << "load";
    QTest::newRow("excursion") << "excursion";
    QTest::newRow("port speed") << "port";
    QTest::newRow("maximum SPL") << "max";
}

void TestModelPlotCache::changesShowAtNextPaint() {
    // A plot that has painted before must show exactly what a new plot shows after any change of
    // its inputs: what it keeps between paints never outlives what it was drawn from. The
    // response plot's range remembers the range it showed last, so the new plot is taken through
    // the same states in the same order.
    QFETCH(QString, kind);
    struct State {
        QList<BoxModel> models; // the same list object keeps its identity between states
        double watts = 20;
        double c = 344;
        int active = 0;
        bool print = false;
        bool light = false;
        std::optional<axisscale::Range> lock;
        bool italicAppFont = false;
        bool perDriver = false;
        std::optional<axisscale::Range> freq;
        bool special = false; // response: a cabin curve; amplifier load: impedance only
    };
    // The plot's own font is set, so that a change of the application's font reaches only the
    // legend and marker labels, which take its family and style at their own sizes and weights.
    const QFont appFont = QApplication::font();
    QFont widgetFont = appFont;
    widgetFont.setFamily(appFont.family());
    widgetFont.setPointSizeF(appFont.pointSizeF());
    widgetFont.setItalic(false);
    QFont italicFont = appFont;
    italicFont.setItalic(true);
    auto set = [&](PlotBase& plot, const State& s) {
        QApplication::setFont(s.italicAppFont ? italicFont : appFont);
        plot.setFont(widgetFont);
        pp::g_C = s.c;
        Theme::instance().setMode(s.light ? Theme::Light : Theme::Dark);
        plot.setPower(s.watts);
        plot.setModels(s.models, s.active);
        plot.setPrintMode(s.print);
        plot.setAxisRange(AxisId::Left, s.lock);
        plot.setPerDriverMode(s.perDriver);
        plot.setAxisRange(AxisId::Frequency, s.freq);
        if (auto* response = qobject_cast<ResponsePlot*>(&plot)) {
            response->setCabinEnv(s.special ? std::optional(cabingain::CabinEnv{40, 0.7, 10})
                                            : std::nullopt);
        }
        if (auto* load = qobject_cast<VoltagePlot*>(&plot)) load->mode = s.special ? 1 : 0;
    };
    auto apply = [&](PlotBase& plot, const State& s) {
        set(plot, s);
        return render(plot);
    };
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    QList<State> history;
    auto show = [&](const State& s) {
        history.append(s);
        return apply(*plot, s);
    };
    // The expected picture: a new plot through the same states, whose last paint can reuse
    // nothing it kept (its models arrive as a new list, its frame was last drawn at another
    // size), so that an input missing from what decides the reuse shows as a difference.
    auto replayed = [&] {
        const std::unique_ptr<PlotBase> fresh = makePlot(kind);
        for (qsizetype i = 0; i + 1 < history.size(); ++i)
            apply(*fresh, history[i]);
        State last = history.back();
        last.models.detach();
        set(*fresh, last);
        fresh->resize(kW / 2, kH);
        QImage other(kW / 2, kH, QImage::Format_ARGB32);
        fresh->render(&other);
        return render(*fresh);
    };
    BoxModel m = vented();
    m.xmax_mm = 6;
    m.pe_W = 150;
    m.numDrivers = 2;
    BoxModel other = vented();
    other.fb = 40;
    other.color = kBlue;
    State state;
    state.models = {m, other};
    const QImage before = show(state);

    // A hover move repaints from what was kept: the same curves, plus the read-out.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), QPointF(300, 150), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(plot.get(), &move);
    QVERIFY(render(*plot) != before);
    QMouseEvent away(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(plot.get(), &away);
    QCOMPARE(render(*plot), before);

    // Each change alone, the model list staying the same object where the models do not change.
    auto change = [&](auto edit) {
        edit(state);
        const QImage shown = show(state);
        QVERIFY(shown != before);
        const QImage expected = replayed();
        QCOMPARE(shown, expected);
    };
    change([](State& s) { s.c = 300; }); // the speed of sound, read by every solver
    change([](State& s) {
        s.c = 344;
        s.active = 1;
    });
    change([](State& s) { s.print = true; });
    change([](State& s) {
        s.print = false;
        s.light = true;
    });
    change([](State& s) {
        s.light = false;
        s.lock = axisscale::Range{0, 300};
    });
    change([&](State& s) {
        BoxModel tuned = m;
        tuned.fb = 45;
        s.models = {tuned, other}; // an edited model arrives as a new list
        s.lock.reset();
    });
    change([](State& s) { s.watts = 200; });
    change([](State& s) { s.italicAppFont = true; });
    change([](State& s) { s.perDriver = true; });
    change([](State& s) { s.freq = axisscale::Range{20, 500}; });
    change([](State& s) {
        // Edited in place: the list the plot holds keeps the models it was handed.
        s.models[0].hpfOrder = 4;
        s.models[0].hpfFreq = 45;
    });
    change([](State& s) { s.special = true; });
    QApplication::setFont(appFont);
    pp::g_C = 344;
    Theme::instance().setMode(Theme::Dark);
}

void TestModelPlotCache::framesAtDeviceResolution_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("scaledPainter");
    for (const char* kind : {"response", "delay", "load", "excursion", "port", "max"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, pixel ratio 2").arg(kind)))
            << QString(kind) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, painter scaled 2").arg(kind)))
            << QString(kind) << true;
    }
}

void TestModelPlotCache::framesAtDeviceResolution() {
    // Drawn into an image of twice the widget's resolution, by its pixel ratio or by the
    // caller's painter, a plot is drawn at that resolution: its curves and words have
    // antialiased edges inside every pair of device pixels, not a frame of half the resolution
    // with every pixel doubled.
    QFETCH(QString, kind);
    QFETCH(bool, scaledPainter);
    BoxModel m = vented();
    m.xmax_mm = 6;
    m.pe_W = 150;
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setModels({m}, 0);
    plot->resize(kW, kH);
    QImage img(2 * kW, 2 * kH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    if (scaledPainter) {
        QPainter p(&img);
        p.scale(2, 2);
        plot->render(&p);
    } else {
        img.setDevicePixelRatio(2);
        plot->render(&img);
    }
    QVERIFY2(mixedBlocks(img) > 1000, qPrintable(QString::number(mixedBlocks(img))));
}

void TestModelPlotCache::fractionalDeviceOffset() {
    // At a pixel ratio of 1.5 a widget 13 px from the device's edge starts in the middle of a
    // device pixel. The plot is drawn there as anywhere: the sealed curve passes where its
    // closed form puts it, in device pixels, when the frame is drawn and when it is shown again.
    const BoxModel m = sealed();
    ResponsePlot plot;
    plot.setModels({m}, 0);
    plot.setAxisRange(AxisId::Left, axisscale::Range{40, 110});
    plot.resize(kW, kH);
    const double ratio = 1.5;
    const QPoint offset(13, 7);
    auto draw = [&] {
        QImage img(int((kW + 20) * ratio), int((kH + 20) * ratio), QImage::Format_ARGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::black);
        plot.render(&img, offset);
        img.setDevicePixelRatio(1);
        return img;
    };
    const QImage first = draw();
    // Below the reference lines at 85, 88 and 91 dB.
    for (double f : {25.0, 30.0, 40.0}) {
        const double xl = kArea.left() + kArea.width() * std::log10(f / 10) / 2;
        const int x = int((offset.x() + xl) * ratio);
        const double fx =
            10 * std::pow(100.0, ((x + 0.5) / ratio - offset.x() - kArea.left()) / kArea.width());
        const double y = (offset.y() + yOf(sealedSpl(m, fx, 1), 40, 110)) * ratio;
        const Cut cut = cutAt(first, x, int(y) - 8, int(y) + 8, kRed);
        QVERIFY2(std::abs(cut.centre - y) < 0.5,
                 qPrintable(QStringLiteral("curve at y %1, expected %2").arg(cut.centre).arg(y)));
    }
    QCOMPARE(draw(), first);
}

void TestModelPlotCache::pdfKeepsVectors_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"response", "delay", "load", "excursion", "port", "max"})
        QTest::newRow(kind) << QString(kind);
}

void TestModelPlotCache::pdfKeepsVectors() {
    // On a PDF the plot is drawn as lines and text, never as a picture of itself.
    QFETCH(QString, kind);
    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    plot->setPrintMode(true);
    plot->setModels({vented()}, -1);
    plot->resize(kW, kH);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        QPainter p(&writer);
        plot->render(&p);
    }
    QVERIFY(pdf.data().startsWith("%PDF"));
    QVERIFY(!pdf.data().contains("/Subtype /Image"));
}

void TestModelPlotCache::frameWordsInWidgetFont_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"response", "delay", "load", "excursion", "port", "max"})
        QTest::newRow(kind) << QString(kind);
}

void TestModelPlotCache::frameWordsInWidgetFont() {
    // Tick labels, titles and the message are set in the widget's font family and weight (the
    // application style sheet gives every widget its family), at the plot's point sizes.
    QFETCH(QString, kind);
    const std::unique_ptr<PlotBase> plain = makePlot(kind);
    const std::unique_ptr<PlotBase> bold = makePlot(kind);
    QFont f = bold->font();
    f.setBold(true);
    bold->setFont(f);
    const QImage a = render(*plain);
    const QImage b = render(*bold);
    // The level labels left of the plot area and the frequency labels and title below it.
    for (const QRect& r : {QRect(0, 16, 54, kH - 58), QRect(58, kH - 40, kW - 74, 40)})
        QVERIFY(a.copy(r) != b.copy(r));
}

QTEST_MAIN(TestModelPlotCache)
#include "tst_modelplotcache.moc"
