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
    void modelsKeepTheirSamples_data();
    void modelsKeepTheirSamples();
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
    // nothing it kept (its earlier models carry another driver id, which nothing drawn depends
    // on, and its frame was last drawn at another size), so that an input missing from what
    // decides the reuse shows as a difference.
    auto replayed = [&] {
        const std::unique_ptr<PlotBase> fresh = makePlot(kind);
        for (qsizetype i = 0; i + 1 < history.size(); ++i) {
            State earlier = history[i];
            for (BoxModel& model : earlier.models)
                model.driverId = 99;
            apply(*fresh, earlier);
        }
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

void TestModelPlotCache::modelsKeepTheirSamples_data() {
    // How many of ten models a plot samples afresh after one change: only the models whose own
    // inputs changed, all ten after a change of an input they share.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("fresh");
    for (const char* kind : {"response", "delay", "load", "excursion", "port", "max"}) {
        const QString k(kind);
        // Neither the group delay nor the maximum SPL depends on the applied power.
        const int byPower = k == "delay" || k == "max" ? 0 : 10;
        auto row = [&](const char* change, int fresh) {
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(k, change)))
                << k << QString(change) << fresh;
        };
        row("edit of one model", 1);
        row("edit of two models", 2);
        row("colour and name", 0);
        row("same models in a new list", 0);
        row("removed", 0);
        row("removed and added again", 1);
        row("moved to the end", 0);
        row("power", byPower);
        row("per driver", byPower);
        row("speed of sound", 10);
        row("frequency range", 10);
        if (k == "response") row("cabin curve", 10);
    }
}

void TestModelPlotCache::modelsKeepTheirSamples() {
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QFETCH(int, fresh);
    QList<BoxModel> models;
    for (int i = 0; i < 10; ++i) {
        BoxModel m = vented();
        m.name = QStringLiteral("Vented %1").arg(i + 1);
        m.fs = 28 + i;
        m.volumeL = 40 + 4 * i;
        m.fb = 26 + 2 * i;
        m.xmax_mm = 8;
        m.pe_W = 200;
        m.numDrivers = 1 + i % 2;
        m.color = QColor::fromHsv(36 * i, 200, 255);
        models.append(m);
    }
    // The inputs every model shares.
    auto shared = [&](PlotBase& plot) {
        pp::g_C = change == "speed of sound" ? 330 : 344;
        plot.setPower(change == "power" ? 200 : 20);
        plot.setPerDriverMode(change == "per driver");
        if (change == "frequency range")
            plot.setAxisRange(AxisId::Frequency, axisscale::Range{20, 500});
        if (change == "cabin curve")
            qobject_cast<ResponsePlot*>(&plot)->setCabinEnv(cabingain::CabinEnv{40, 0.7, 10});
    };
    struct Step {
        QList<BoxModel> models;
        int active;
    };
    QList<Step> history{{models, 3}};
    QList<BoxModel> edited = models;
    int active = 3;
    if (change == "edit of one model") {
        edited[3].volumeL = 81;
    } else if (change == "edit of two models") {
        edited[0].fb = 33;
        edited[9].hpfOrder = 2;
    } else if (change == "colour and name") {
        edited[5].color = Qt::white;
        edited[5].name = QStringLiteral("Renamed");
    } else if (change == "removed") {
        edited.removeAt(1);
        active = 2;
    } else if (change == "removed and added again") {
        // Its samples went with the removal.
        edited.removeAt(1);
        history.append({edited, 2});
        edited.insert(1, models[1]);
    } else if (change == "moved to the end") {
        edited.move(0, 9);
    }
    edited.detach();

    const std::unique_ptr<PlotBase> plot = makePlot(kind);
    auto* modelPlot = qobject_cast<ModelPlot*>(plot.get());
    QVERIFY(modelPlot);
    plot->setPower(20);
    for (const Step& step : history) {
        plot->setModels(step.models, step.active);
        render(*plot);
    }
    const std::uint64_t before = modelPlot->modelsSampled();
    QCOMPARE(before, std::uint64_t(10));
    shared(*plot);
    plot->setModels(edited, active);
    const QImage shown = render(*plot);
    QCOMPARE(int(modelPlot->modelsSampled() - before), fresh);

    // A new plot through the same steps, whose paints can keep nothing: the models of each step
    // carry another driver id, which nothing drawn depends on. The response plot's range
    // remembers the range it showed, so the steps are the same.
    const std::unique_ptr<PlotBase> replay = makePlot(kind);
    replay->setPower(20);
    pp::g_C = 344;
    qsizetype all = edited.size();
    for (qsizetype i = 0; i < history.size(); ++i) {
        QList<BoxModel> step = history[i].models;
        for (BoxModel& m : step)
            m.driverId = int(100 + i);
        replay->setModels(step, history[i].active);
        render(*replay);
        all += step.size();
    }
    shared(*replay);
    replay->setModels(edited, active);
    QCOMPARE(shown, render(*replay));
    QCOMPARE(qobject_cast<ModelPlot*>(replay.get())->modelsSampled(), std::uint64_t(all));
    pp::g_C = 344;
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
