/*
 * Times CSV export and import of one list of 10,000 generated driver records. The list is built
 * before each timed loop, and the two import benchmarks also export it there to get their input,
 * so a loop times only its own conversion.
 */
#include "drivercsv.h"

#include <benchmark/benchmark.h>

namespace {

// 10,000 drivers with every number set and notes that need quoting.
QList<DriverRecord> collection() {
    QList<DriverRecord> list;
    list.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        DriverRecord r;
        r.id = i;
        r.make = QStringLiteral("Maker %1").arg(i % 50);
        r.model = QStringLiteral("W%1").arg(i);
        // The day stays between 1 and 28, so every month, February included, gives a valid date.
        r.date_measured = QDate(2026, 1 + i % 12, 1 + i % 28);
        r.measured_by = QStringLiteral("Bench");
        r.notes = QStringLiteral("sealed, \"test\" unit\nline two");
        // Driver 0 gets 1/3 in Re, 2/3 in fs and 10 in Vd, the thirtieth field; many of these
        // values have no short decimal form.
        double v = 1.0 + i * 1e-4;
        for (double* f :
             {&r.Re,  &r.fs, &r.Zmax, &r.f1,  &r.f2,  &r.delta_m, &r.fo,   &r.Dd, &r.Zmin, &r.f3,
              &r.Z12, &r.R0, &r.Qms,  &r.Qes, &r.Qts, &r.mms,     &r.Rms,  &r.BL, &r.Cms,  &r.Sd,
              &r.Vas, &r.Le, &r.Znom, &r.fLe, &r.KLe, &r.Xmax,    &r.Xlim, &r.Pe, &r.Hg,   &r.Vd}) {
            *f = v / 3.0;
            v += 1.0;
        }
        r.is_dvc = (i % 3) == 0;
        list.append(r);
    }
    return list;
}

void BM_ExportCsv10k(benchmark::State& state) {
    const QList<DriverRecord> list = collection();
    for (auto _ : state) {
        QString text = drivercsv::exportCsv(list);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ExportCsv10k)->Unit(benchmark::kMillisecond);

void BM_ImportCsv10k(benchmark::State& state) {
    const QString text = drivercsv::exportCsv(collection());
    for (auto _ : state) {
        drivercsv::ImportResult r = drivercsv::importCsv(text);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ImportCsv10k)->Unit(benchmark::kMillisecond);

// The same file as the page reads it: UTF-8 bytes, checked and decoded field by field.
void BM_ImportBytes10k(benchmark::State& state) {
    // Encoding happens once out here, so the loop does not time toUtf8().
    const QByteArray bytes = drivercsv::exportCsv(collection()).toUtf8();
    for (auto _ : state) {
        drivercsv::ImportResult r = drivercsv::importBytes(bytes);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ImportBytes10k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
