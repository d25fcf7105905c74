#include "derivedresults.h"
#include "ppcore.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A 12-inch woofer with a box of each type; the argument is the enclosure type.
BoxModel model(int type) {
    BoxModel m;
    m.encType = type;
    m.fs = 30;
    m.Qms = 5;
    m.Qes = 0.4;
    m.Qts = 0.37;
    m.Vas_L = 200;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = std::sqrt(2 * pp::kPi * 30 * 0.05 * 6 / 0.4);
    m.Sd_cm2 = 500;
    m.volumeL = type == 3 || type == 4 ? 30 : 140;
    m.fb = 30;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    m.lineStuffing_kgm3 = type == 5 ? 5 : 0;
    return m;
}

void BM_DerivedResults(benchmark::State& state) {
    BoxModel m = model(int(state.range(0)));
    for (auto _ : state) {
        pp::computeDerivedResults(m);
        benchmark::DoNotOptimize(m.f3);
        benchmark::ClobberMemory();
    }
}
// 0 sealed, 1 vented, 2 infinite baffle, 3 4th-order and 4 6th-order bandpass, 5 stuffed line.
BENCHMARK(BM_DerivedResults)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
