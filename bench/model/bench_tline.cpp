/*
 * Times the transmission line solver for three builds of one line, from the plain one to the
 * tapered, stuffed one with two drivers, and the tuning search on the tapered, stuffed line. The
 * solve benchmarks share a loop that takes the next grid frequency at each iteration, so their
 * times are means over the same band and can be compared with each other.
 */
#include "tline.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

BoxModel lineModel(double mouth_mm, double stuffing, int dual) {
    BoxModel m;
    m.encType = 5;
    m.fs = 30;
    m.Qms = 5;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 11.89;
    m.Sd_cm2 = 500;
    m.lineMouthDiameter_mm = mouth_mm;
    m.lineStuffing_kgm3 = stuffing;
    m.lineDriverOffset_pct = 20;
    m.lineDualDriver = dual;
    m.lineDriver2Offset_pct = 15;
    return m;
}

// The plots' 301-point grid from 10 Hz to 1 kHz; each benchmark call walks it.
const std::array<double, 301>& grid() {
    static const std::array<double, 301> g = [] {
        std::array<double, 301> a{};
        for (int i = 0; i < 301; ++i)
            a[i] = std::pow(10.0, 1 + 2.0 * i / 300);
        return a;
    }();
    return g;
}

// Callers pass a temporary model; it lives until this function returns, so the reference holds for
// the whole loop, and building the model stays out of the timing.
void runSolve(benchmark::State& state, const BoxModel& m) {
    const auto& f = grid();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pp::lineSolve(m, f[i]));
        i = i + 1 == f.size() ? 0 : i + 1;
    }
}

// The second driver's offset is set in the model even here, with lineDualDriver at 0.
void BM_lineSolve_uniformEmpty(benchmark::State& state) {
    runSolve(state, lineModel(0, 0, 0));
}
BENCHMARK(BM_lineSolve_uniformEmpty);

void BM_lineSolve_taperedStuffed(benchmark::State& state) {
    runSolve(state, lineModel(200, 8, 0));
}
BENCHMARK(BM_lineSolve_taperedStuffed);

void BM_lineSolve_dualTaperedStuffed(benchmark::State& state) {
    runSolve(state, lineModel(200, 8, 1));
}
BENCHMARK(BM_lineSolve_dualTaperedStuffed);

void BM_lineTuning_taperedStuffed(benchmark::State& state) {
    const BoxModel m = lineModel(200, 8, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(pp::lineTuning(m));
}
BENCHMARK(BM_lineTuning_taperedStuffed)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
