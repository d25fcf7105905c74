// Axis arithmetic and the overlays, which every plot runs at every repaint.
#include "axisscale.h"
#include "plotoverlays.h"
#include "theme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

void BM_LevelTicks(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(axisscale::ticks(30, 105, 5));
}
BENCHMARK(BM_LevelTicks);

void BM_FreqTicksDefaultRange(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(axisscale::freqTicks(10, 1000));
}
BENCHMARK(BM_FreqTicksDefaultRange);

// The range spans less than half a decade, against two decades in the default case above.
void BM_FreqTicksNarrowRange(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(axisscale::freqTicks(100, 250));
}
BENCHMARK(BM_FreqTicksNarrowRange);

void BM_LogSampling501(benchmark::State& state) {
    const axisscale::Range r{13, 760};
    for (auto _ : state) {
        // The sum starts afresh in each iteration and takes in every sample, so none of the 501
        // calls can be optimised away. The time reported is for the whole set, not for one point.
        double sum = 0;
        for (int i = 0; i < 501; ++i)
            sum += axisscale::logSpaced(r, i, 501);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LogSampling501);

void BM_SettleFrequencyDrag(benchmark::State& state) {
    double t = 0.3;
    for (auto _ : state) {
        // Moves the drag's end from 0.3 to just past 0.9 in steps of 0.001, then starts over, so
        // about 600 different drags are timed in turn and not one repeated input.
        t = t > 0.9 ? 0.3 : t + 0.001;
        // Each drag starts from the same range, not from the last result, so the range cannot
        // wander off over millions of iterations.
        const axisscale::Range r = axisscale::dragRange({1, 3}, axisscale::DragMode::Pan, 0.5, t);
        benchmark::DoNotOptimize(axisscale::settleEdited(r, axisscale::Kind::LogFrequency));
    }
}
BENCHMARK(BM_SettleFrequencyDrag);

// A legend of four models with two sub-rows each and a four-row read-out, onto a plot-sized
// image: what one repaint of the busiest plot lays over its curves.
void BM_LegendAndReadOut(benchmark::State& state) {
    QImage img(640, 320, QImage::Format_ARGB32_Premultiplied);
    const QRectF area(58, 16, 566, 262);
    // Indexed 0 to 3 below, so the theme must supply at least four curve colours.
    const QList<QColor> palette = Theme::instance().curvePalette();
    QList<LegendEntry> legend;
    QList<CursorEntry> readOut;
    for (int m = 0; m < 4; ++m) {
        const QString name = QStringLiteral("Vented %1 L, fb 35 Hz").arg(40 + 10 * m);
        legend.append({palette[m], name, Qt::SolidLine, m == 0, false});
        legend.append({palette[m], QStringLiteral("Cone"), Qt::DashLine, m == 0, true});
        legend.append({palette[m], QStringLiteral("Port"), Qt::DotLine, m == 0, true});
        readOut.append({palette[m], m == 0, name, 60.0 + 30 * m, QStringLiteral("92.4 dB")});
    }
    for (auto _ : state) {
        // Opened and closed within the iteration, so the time includes the painter's own setup, as
        // a real repaint's would.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        drawLegend(p, area, legend, true);
        drawCursorOverlay(p, area, 300, 63.2, readOut);
        drawMarkerLabel(p, area, 200, 20, palette[0], QStringLiteral("fb = 35.0 Hz"));
    }
}
BENCHMARK(BM_LegendAndReadOut);

} // namespace

int main(int argc, char** argv) {
    // Qt reads this variable while the application object is constructed, so it has to be set
    // first; the benchmark then runs on a machine with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before the benchmarks draw text. It removes the arguments Qt knows from argc
    // and argv, and the benchmark library then parses what is left.
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // the theme reads settings: never the user's
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
