#include "benchdrivers.h"
#include "driverdb.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One database file of 10,000 drivers, shared by the reading benchmarks.
struct Filled {
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    Filled() : db(std::make_unique<DriverDatabase>(dir.filePath("drivers.db"))) {
        db->open();
        for (DriverRecord r : collection())
            db->saveDriver(r);
    }
};

Filled& filled() {
    static Filled f;
    return f;
}

// Each driver is its own statement and commit, as when the CSV import saves them one by one.
void BM_SaveDrivers10k(benchmark::State& state) {
    const QList<DriverRecord> list = collection();
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        auto db = std::make_unique<DriverDatabase>(dir->filePath("drivers.db"));
        if (!db->open()) state.SkipWithError(qPrintable(db->lastError()));
        state.ResumeTiming();
        for (DriverRecord r : list)
            if (!db->saveDriver(r)) state.SkipWithError(qPrintable(db->lastError()));
        state.PauseTiming();
        db.reset(); // the connection must go before its folder
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveDrivers10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AllDrivers10k(benchmark::State& state) {
    const DriverDatabase& db = *filled().db;
    for (auto _ : state) {
        QList<DriverRecord> all = db.allDrivers();
        if (all.size() != kDrivers) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_AllDrivers10k)->Unit(benchmark::kMillisecond);

// Search over 10,000 rows: a make (1 in 8 rows), a model fragment, no match, a first typed
// letter that matches most rows, and the empty text that lists everything.
void BM_SearchDrivers10k(benchmark::State& state) {
    static const QString texts[] = {"seas", "w123", "zzz", "e", ""};
    const QString& text = texts[state.range(0)];
    const DriverDatabase& db = *filled().db;
    qsizetype found = 0;
    for (auto _ : state) {
        QList<DriverRecord> hits = db.searchDrivers(text);
        found = hits.size();
        benchmark::DoNotOptimize(hits);
    }
    state.SetLabel(QStringLiteral("\"%1\": %2 rows").arg(text).arg(found).toStdString());
}
BENCHMARK(BM_SearchDrivers10k)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The first search after a change: a save (not timed) of an existing driver (0, 1) or of a
// new one, deleted again afterwards (2, 3). The object's own writes keep the rows it holds.
void BM_SearchAfterSave10k(benchmark::State& state) {
    static const QString texts[] = {"w123", "e"};
    const QString& text = texts[state.range(0) % 2];
    const bool insert = state.range(0) >= 2;
    DriverDatabase& db = *filled().db;
    DriverRecord r = db.loadDriver(1);
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (insert) r.id = -1;
        if (!db.saveDriver(r)) state.SkipWithError(qPrintable(db.lastError()));
        state.ResumeTiming();
        QList<DriverRecord> hits = db.searchDrivers(text);
        found = hits.size();
        benchmark::DoNotOptimize(hits);
        state.PauseTiming();
        if (insert && !db.deleteDriver(r.id)) state.SkipWithError(qPrintable(db.lastError()));
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1, \"%2\": %3 rows")
                       .arg(insert ? "new" : "existing", text)
                       .arg(found)
                       .toStdString());
}
BENCHMARK(BM_SearchAfterSave10k)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A save while the rows are held: the write plus the check and the re-read of its row.
void BM_SaveWithRowsHeld10k(benchmark::State& state) {
    DriverDatabase& db = *filled().db;
    DriverRecord r = db.loadDriver(2);
    db.allDrivers();
    for (auto _ : state)
        if (!db.saveDriver(r)) state.SkipWithError(qPrintable(db.lastError()));
}
BENCHMARK(BM_SaveWithRowsHeld10k)->Unit(benchmark::kMillisecond);

// Right after opening nothing is held yet: the listing (0) or a search (1, 2) reads the rows.
void BM_FirstReadAfterOpen10k(benchmark::State& state) {
    static const QString texts[] = {"w123", "e"};
    DriverDatabase& db = *filled().db;
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.close();
        if (!db.open()) state.SkipWithError(qPrintable(db.lastError()));
        state.ResumeTiming();
        QList<DriverRecord> rows =
            state.range(0) == 0 ? db.allDrivers() : db.searchDrivers(texts[state.range(0) - 1]);
        found = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(QStringLiteral("%1: %2 rows")
                       .arg(state.range(0) == 0 ? QStringLiteral("allDrivers")
                                                : "\"" + texts[state.range(0) - 1] + "\"")
                       .arg(found)
                       .toStdString());
}
BENCHMARK(BM_FirstReadAfterOpen10k)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the SQL driver plugin is found through it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
