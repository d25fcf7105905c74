/*
 * Times drawing the enclosure diagram and computing its scale, for one fixed woofer whose box type
 * comes from the benchmark argument. Drawing starts each iteration with a cleared image and a new
 * painter, while the scale benchmark keeps one painter throughout. The program supplies its own
 * main because fonts and painting need a Qt application, which must be created before the
 * benchmarks run.
 */
#include "enclosurediagram.h"
#include "theme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

BoxModel woofer(int encType) {
    BoxModel m;
    m.encType = encType;
    m.fs = 30;
    m.Qms = 5;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 330;
    m.volumeL = 60;
    m.fb = 32;
    m.portWidth_mm = 100;
    m.portInsertDepth_mm = 60;
    m.portFlare = 2;
    m.lineMouthDiameter_mm = 150;
    m.lineStuffing_kgm3 = 8;
    m.lineDriverOffset_pct = 20;
    return m;
}

// One repaint of the enclosure page (mode 2) or one report image (mode 1) or a bare drawing
// (mode 0): layout, fit warnings and painting into a 640 × 420 image, antialiased.
void BM_DrawEnclosure(benchmark::State& state) {
    const BoxModel m = woofer(int(state.range(0)));
    EnclosureDrawOptions o;
    o.accent = QColor(0xF5, 0x9E, 0x0B);
    o.mode = int(state.range(1));
    QImage img(640, 420, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Part of the measured time. Without it the antialiased edges would build up over the
        // drawing left by the previous iteration.
        img.fill(Theme::instance().sunkenBg());
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        drawEnclosure(DiagramPainter(p, QRectF(10, 10, 620, 400)), m, o);
    }
}
// Every type is paired with every mode, which makes 4 x 3 = 12 runs; the first argument is the
// type, the second the mode.
BENCHMARK(BM_DrawEnclosure)
    ->ArgNames({"encType", "mode"})
    ->ArgsProduct({{1, 4, 5, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The report's common-scale pass: layout and scale, nothing painted.
void BM_EnclosureScale(benchmark::State& state) {
    const BoxModel m = woofer(int(state.range(0)));
    EnclosureDrawOptions o;
    o.mode = 1;
    QImage img(640, 420, QImage::Format_ARGB32_Premultiplied);
    // Declared after the image so that it is destroyed first: a painter must not outlive the
    // device it is open on.
    QPainter p(&img);
    for (auto _ : state)
        benchmark::DoNotOptimize(enclosureScale(DiagramPainter(p, QRectF(10, 10, 620, 400)), m, o));
}
BENCHMARK(BM_EnclosureScale)->ArgName("encType")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A default QSettings object finds its storage by these two names, so they are set before the
    // first benchmark touches the theme, and the benchmark gets settings of its own.
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_enclosurediagram"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
