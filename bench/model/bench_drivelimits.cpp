/*
 * Times the functions behind the drive limit and level curves: cone displacement, maximum power,
 * small-signal level with its prepared context, and the filter's group delay. Most benchmarks
 * build one model for the enclosure type in their argument, then evaluate one frequency per
 * iteration while stepping round a shared grid, so the reported time is a mean over the band.
 * Maximum power is also timed at a fixed 20 Hz, where a call costs the most.
 */
#include "drivelimits.h"
#include "hpfilter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

BoxModel model(int encType) {
    BoxModel m;
    m.fs = 30;
    m.Qms = 5;
    m.Qes = 0.4;
    m.Re = 6;
    m.mms_g = 50;
    // Agrees with the Qes above: 2 pi x 30 Hz x 0.05 kg x 6 ohm / 0.4 is about 141.4, whose square
    // root is 11.89. Change fs, Re, mms_g or Qes and this has to follow.
    m.BL = 11.89;
    m.Sd_cm2 = 500;
    m.xmax_mm = 8;
    m.encType = encType;
    m.volumeL = encType == 1 ? 80 : 40;
    m.fb = 30;
    m.QL = 7;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    m.QLFront = 7;
    m.lineMouthDiameter_mm = 200;
    m.lineStuffing_kgm3 = 8;
    m.lineDriverOffset_pct = 20;
    // Typed in, not computed here, so these three must be kept in step by hand. With alpha 2 the
    // factor is sqrt(1 + 2) = 1.732: fc = 30 x 1.732 = 52, and Qtc = 0.37 x 1.732 = 0.64, where
    // 0.37 combines Qms 5 and Qes 0.4.
    m.alpha = 2;
    m.fc = 52;
    m.Qtc = 0.64;
    m.sensitivity_dB = 88;
    m.peakLevel_dB = 92;
    return m;
}

// The maximum-SPL plot's 201 points from 10 Hz to 1 kHz; each benchmark call walks them.
const std::array<double, 201>& grid() {
    // Filled once, on the first call, which the benchmarks make ahead of their timed loops. Index
    // 0 gives 10 Hz, 100 gives 100 Hz and 200 gives 1 kHz.
    static const std::array<double, 201> g = [] {
        std::array<double, 201> a{};
        for (int i = 0; i < 201; ++i)
            a[i] = std::pow(10.0, 1 + 2.0 * i / 200);
        return a;
    }();
    return g;
}

void BM_coneDisplacement_mm(benchmark::State& state) {
    const BoxModel m = model(int(state.range(0)));
    const auto& f = grid();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(coneDisplacement_mm(m, f[i], 100));
        i = i + 1 == f.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_coneDisplacement_mm)->ArgName("encType")->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Arg(5);

void BM_maxPowerAt(benchmark::State& state) {
    const BoxModel m = model(int(state.range(0)));
    const auto& f = grid();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(maxPowerAt(m, f[i]));
        i = i + 1 == f.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_maxPowerAt)
    ->ArgName("encType")
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMicrosecond);

// One point where both searches run all their bisection rounds: the worst case of a plot point.
void BM_maxPowerAt_bothSearchesFull(benchmark::State& state) {
    const BoxModel m = model(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(maxPowerAt(m, 20));
}
BENCHMARK(BM_maxPowerAt_bothSearchesFull)
    ->ArgName("encType")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);

void BM_splSmallSignalDb(benchmark::State& state) {
    const BoxModel m = model(int(state.range(0)));
    // Built once outside the loop, so the figure covers a point of the curve alone;
    // BM_makeSplContext below measures the cost of the context, which a curve pays in addition.
    const SplContext ctx = makeSplContext(m);
    const auto& f = grid();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(splSmallSignalDb(m, ctx, f[i]));
        i = i + 1 == f.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_splSmallSignalDb)->ArgName("encType")->Arg(0)->Arg(1)->Arg(4)->Arg(5);

void BM_makeSplContext(benchmark::State& state) {
    const BoxModel m = model(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSplContext(m));
}
BENCHMARK(BM_makeSplContext)->ArgName("encType")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_groupDelayMs(benchmark::State& state) {
    const int order = int(state.range(0));
    const auto& f = grid();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(filt::groupDelayMs(order, 20, f[i]));
        i = i + 1 == f.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_groupDelayMs)->ArgName("order")->Arg(2)->Arg(4);

} // namespace

BENCHMARK_MAIN();
