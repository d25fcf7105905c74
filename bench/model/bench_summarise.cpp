#include "modelsummary.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

BoxModel vented() {
    BoxModel m;
    m.encType = 1;
    m.fs = 30;
    m.Qms = 5;
    m.Qes = 0.45;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 330;
    m.volumeL = 60;
    m.fb = 32;
    m.QL = 7;
    m.portWidth_mm = 50; // small enough to pass 17 m/s around the tuning at 100 W
    m.xmax_mm = 3;
    m.xlim_mm = 6;
    m.pe_W = 100;
    m.sensitivity_dB = 88;
    return m;
}

// Vented model at 100 W: 161 travel points, 161 port-speed points and 161 impedance points,
// each a port-speed iteration, plus 24 bisection solves per band edge.
void BM_SummariseVented100W(benchmark::State& state) {
    BoxModel m = vented();
    m.hpfOrder = int(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(report::summarise(m, 100, false));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SummariseVented100W)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// The same for a sealed box, all closed form.
void BM_SummariseSealed100W(benchmark::State& state) {
    BoxModel m = vented();
    m.encType = 0;
    m.alpha = 1;
    m.fc = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(report::summarise(m, 100, false));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SummariseSealed100W)->Unit(benchmark::kMicrosecond);

// The band search alone on a cheap function with two edges.
void BM_BandsOver(benchmark::State& state) {
    for (auto _ : state) {
        auto fn = [](double f) { return std::sin(std::log(f)) * 10; };
        benchmark::DoNotOptimize(report::bandsOver(fn, 5.0, 20, 1000, 160));
    }
}
BENCHMARK(BM_BandsOver)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
