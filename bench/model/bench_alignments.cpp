#include "alignments.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Qts 0.3, fs 30 Hz, Vas 80 L in a 6th-order bandpass; the other values follow from these.
BoxModel driverModel(int encType) {
    BoxModel m;
    m.fs = 30;
    m.Qts = 0.3;
    m.Qms = 5;
    m.Qes = 0.3 * 5 / 4.7;
    m.Vas_L = 80;
    m.Re = 6;
    m.Sd_cm2 = 200;
    const double cms = 0.08 / (1.2 * 344.0 * 344.0 * 0.02 * 0.02);
    const double w = 2 * 3.14159265358979323846 * 30;
    const double mms = 1 / (w * w * cms);
    m.mms_g = mms * 1000;
    m.BL = std::sqrt(w * mms * m.Re / m.Qes);
    m.encType = encType;
    return m;
}

void BM_suggestSealed(benchmark::State& state) {
    const BoxModel m = driverModel(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(alignments::suggest(m));
}
BENCHMARK(BM_suggestSealed);

// 28 ripple evaluations of about 600 small-signal solves each.
void BM_bp4MaxFlat(benchmark::State& state) {
    const BoxModel m = driverModel(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(alignments::suggest(m));
}
BENCHMARK(BM_bp4MaxFlat)->Unit(benchmark::kMillisecond);

// 4 rounds of two 28-evaluation searches: about 130,000 solves.
void BM_bp6MaxFlat(benchmark::State& state) {
    const BoxModel m = driverModel(4);
    for (auto _ : state)
        benchmark::DoNotOptimize(alignments::suggest(m));
}
BENCHMARK(BM_bp6MaxFlat)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
