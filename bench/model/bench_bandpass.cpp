/*
 * Times pp::bandpassSolve at one frequency per iteration and pp::bandpassResponse as one whole
 * call, both on the same fixed driver and box. The first argument picks enclosure type 3 or 4; the
 * solve takes a power of 0 or 100 as its second.
 */
#include "bandpass.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

BoxModel bandpassModel(int encType) {
    BoxModel m;
    m.fs = 30;
    m.Qms = 5;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 11.89;
    m.Sd_cm2 = 500;
    m.encType = encType;
    m.volumeL = 40;
    m.fb = 30;
    m.QL = 7;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    m.QLFront = 7;
    return m;
}

// The plots' 301-point grid from 10 Hz to 1 kHz; each benchmark call walks it.
const std::array<double, 301>& grid() {
    // Filled on the first call, which the solve benchmark makes before its timed loop, so the
    // std::pow calls are not measured.
    static const std::array<double, 301> g = [] {
        std::array<double, 301> a{};
        for (int i = 0; i < 301; ++i)
            a[i] = std::pow(10.0, 1 + 2.0 * i / 300);
        return a;
    }();
    return g;
}

void BM_bandpassSolve(benchmark::State& state) {
    const BoxModel m = bandpassModel(int(state.range(0)));
    const double power = double(state.range(1));
    const auto& f = grid();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pp::bandpassSolve(m, f[i], power));
        // Goes back to 0 after index 300: the library chooses the iteration count, which can far
        // exceed the grid.
        i = i + 1 == f.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_bandpassSolve)
    ->ArgNames({"encType", "W"})
    ->Args({3, 0})
    ->Args({3, 100})
    ->Args({4, 0})
    ->Args({4, 100});

void BM_bandpassResponse(benchmark::State& state) {
    const BoxModel m = bandpassModel(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pp::bandpassResponse(m, 0.12));
}
BENCHMARK(BM_bandpassResponse)->ArgName("encType")->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
