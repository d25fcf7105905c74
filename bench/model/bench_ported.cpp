/*
 * Times pp::portedSolve on one fixed vented box, first as a single point at 0 and 100 W, then as a
 * whole curve, where one iteration covers 501 solves.
 */
#include "ported.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

BoxModel vented() {
    BoxModel m;
    m.encType = 1;
    m.fs = 30;
    m.Qms = 5;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 500;
    m.volumeL = 50;
    m.fb = 30;
    m.QL = 7;
    return m;
}

void BM_PortedSolve(benchmark::State& state) {
    const BoxModel m = vented();
    const double power = double(state.range(0));
    // 1 Hz above the box's fb of 30.
    double f = 31;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pp::portedSolve(m, f, power));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PortedSolve)->Arg(0)->Arg(100);

// One curve: 501 log-spaced points from 10 Hz to 1 kHz at 100 W.
void BM_PortedSweep501(benchmark::State& state) {
    const BoxModel m = vented();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 501; ++i) {
            const double f = 10 * std::pow(100.0, i / 500.0);
            // Summing uses every result, so the compiler cannot drop any of the solves. Index 0 is
            // 10 Hz, 250 is 100 Hz and 500 is 1 kHz.
            sum += pp::portedSolve(m, f, 100).portSpeed;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PortedSweep501);

} // namespace

BENCHMARK_MAIN();
