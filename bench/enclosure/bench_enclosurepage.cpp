// The enclosure page with ten vented models, 1000 x 400 px plots rendered offscreen:
//   edit:      one volume edit of the active model (the whole refresh chain of the page) and the
//              repaint of the response plot that follows it;
//   editOne:   the same edit on a page holding only that model;
//   solveOne:  the floor for an edit: the response plot given a new one-model list and painted,
//              that is one model's curve solved and one repaint;
//   tabWarm:   a switch to another plot tab and its first paint, nothing changed since that plot
//              last painted;
//   tabCold:   the same switch right after an edit, so the plot samples its curves again.

#include "enclosurewidget.h"
#include "modelplots.h"
#include "theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QTabBar>

#include <memory>

namespace {

constexpr int kW = 1000;
constexpr int kH = 400;

QApplication* app() {
    static int argc = 1;
    static char name[] = "bench_enclosurepage";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        Theme::instance().applyToApplication(created);
        return created;
    }();
    return a;
}

QDoubleSpinBox* spin(EnclosureWidget& page, const QString& tipOrName) {
    if (auto* s = page.findChild<QDoubleSpinBox*>(tipOrName)) return s;
    for (QDoubleSpinBox* s : page.findChildren<QDoubleSpinBox*>())
        if (s->toolTip().startsWith(tipOrName)) return s;
    return nullptr;
}

// A page without a database holding `count` vented models typed in by hand, the last active.
std::unique_ptr<EnclosureWidget> pageWith(int count) {
    app();
    auto page = std::make_unique<EnclosureWidget>(nullptr);
    page->resize(1400, 900);
    QPushButton* add = nullptr;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Add")) add = b;
    const struct {
        const char* tip;
        double value;
    } driver[] = {{"Free-air resonance", 30},
                  {"Total Q", 0.4},
                  {"Electrical Q", 0.45},
                  {"Mechanical Q", 3.6},
                  {"Air volume as springy", 50},
                  {"Voice coil DC resistance", 6},
                  {"Motor strength", 10},
                  {"Moving mass", 50},
                  {"Cone area", 500}};
    for (int i = 0; i < count; ++i) {
        add->click();
        page->findChild<QComboBox*>(QStringLiteral("encType"))->setCurrentIndex(1);
        for (const auto& d : driver)
            spin(*page, QString::fromLatin1(d.tip))->setValue(d.value + (i == 0 ? 0 : 0.01 * i));
        spin(*page, QStringLiteral("encVolume"))->setValue(40 + 4 * i);
        spin(*page, QStringLiteral("encTuning"))->setValue(26 + 2 * i);
    }
    return page;
}

void paint(PlotBase* plot, QImage& image) {
    plot->resize(kW, kH);
    plot->render(&image);
}

void editAndRepaint(benchmark::State& state, int models) {
    const std::unique_ptr<EnclosureWidget> page = pageWith(models);
    QDoubleSpinBox* volume = spin(*page, QStringLiteral("encVolume"));
    PlotBase* response = page->plot(0);
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    paint(response, image);
    bool up = false;
    for (auto _ : state) {
        up = !up;
        volume->setValue(up ? 81 : 80);
        paint(response, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_edit(benchmark::State& state) {
    editAndRepaint(state, 10);
}

void BM_editOne(benchmark::State& state) {
    editAndRepaint(state, 1);
}

void BM_solveOne(benchmark::State& state) {
    const std::unique_ptr<EnclosureWidget> page = pageWith(1);
    const QList<BoxModel> models = page->boxModels();
    ResponsePlot plot;
    plot.setPower(100);
    plot.setPerDriverMode(true);
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        plot.setModels(QList<BoxModel>(models.begin(), models.end()), 0); // new list data
        paint(&plot, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void tabSwitch(benchmark::State& state, bool cold) {
    const std::unique_ptr<EnclosureWidget> page = pageWith(10);
    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("encPlotTabs"));
    QDoubleSpinBox* volume = spin(*page, QStringLiteral("encVolume"));
    const int tab = int(state.range(0));
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    for (int t : {0, tab}) {
        tabs->setCurrentIndex(t);
        paint(page->plot(t), image);
    }
    bool up = false;
    for (auto _ : state) {
        state.PauseTiming();
        tabs->setCurrentIndex(0);
        if (cold) {
            up = !up;
            volume->setValue(up ? 81 : 80);
        }
        state.ResumeTiming();
        tabs->setCurrentIndex(tab);
        paint(page->plot(tab), image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_tabWarm(benchmark::State& state) {
    tabSwitch(state, false);
}

void BM_tabCold(benchmark::State& state) {
    tabSwitch(state, true);
}

} // namespace

BENCHMARK(BM_edit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_editOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_solveOne)->Unit(benchmark::kMillisecond);
// 1 excursion, 3 amplifier load, 4 group delay, 5 maximum SPL.
BENCHMARK(BM_tabWarm)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tabCold)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
