// Storing 10,000 drivers at once, as a CSV import does: added in one transaction with a
// savepoint per row, replacing a full table, and a bare prepared insert of the same rows in
// one transaction as the floor. The one-by-one saves are BM_SaveDrivers10k in
// bench_driverdb.cpp.
#include "benchdrivers.h"
#include "driverdb.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A new, empty database file per iteration, made and removed outside the timing.
class FreshFile {
public:
    explicit FreshFile(benchmark::State& state)
        : m_dir(std::make_unique<QTemporaryDir>()),
          m_db(std::make_unique<DriverDatabase>(m_dir->filePath("drivers.db"))) {
        if (!m_db->open()) state.SkipWithError(qPrintable(m_db->lastError()));
    }
    ~FreshFile() {
        m_db.reset(); // the connection must go before its folder
        m_dir.reset();
    }
    DriverDatabase& db() { return *m_db; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DriverDatabase> m_db;
};

void BM_AddDrivers10k(benchmark::State& state) {
    const QList<DriverRecord> list = collection();
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<FreshFile>(state);
        state.ResumeTiming();
        const DriverAddResult result = file->db().addDrivers(list);
        if (result.added != kDrivers) state.SkipWithError(qPrintable(file->db().lastError()));
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddDrivers10k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Over a table that already holds the same 10,000 drivers: the delete is timed too.
void BM_ReplaceAllDrivers10k(benchmark::State& state) {
    const QList<DriverRecord> list = collection();
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<FreshFile>(state);
        if (file->db().addDrivers(list).added != kDrivers) state.SkipWithError("fill failed");
        state.ResumeTiming();
        if (!file->db().replaceAllDrivers(list))
            state.SkipWithError(qPrintable(file->db().lastError()));
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAllDrivers10k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: one prepared statement, one transaction, no savepoints, through a connection of
// its own on the file the database object created.
void BM_BareInsert10k(benchmark::State& state) {
    const QList<DriverRecord> list = collection();
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<FreshFile>(state);
        const QString path = file->db().path();
        file->db().close();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_bare");
            db.setDatabaseName(path);
            if (!db.open()) state.SkipWithError("cannot open");
            QSqlQuery q(db);
            // The settings the database object gives its own connection.
            q.exec("PRAGMA journal_mode=WAL");
            q.exec("PRAGMA temp_store=MEMORY");
            q.exec("PRAGMA cache_size=-16384");
            state.ResumeTiming();
            db.transaction();
            static const char* const columns =
                "make,model,date_measured,measured_by,notes,v_meas,r_series,voltage_mode,Re,fs,"
                "Zmax,f1,f2,delta_m,fo,Dd,Zmin,f3,Z12,fs_verify,R0,Qms,Qes,Qts,mms,Rms,BL,Cms,Sd,"
                "Vas,Le,Znom,fLe,KLe,Xmax,Xlim,Pe,Hg,Vd,is_dvc,dvc_wiring,field_origins,"
                "user_entered_fields,spl";
            // Named values, the names made once: Qt SQL formats a name for every positional
            // value it binds, which costs more than the insert.
            QStringList names;
            for (int k = 0; k < 44; ++k)
                names << QStringLiteral(":v%1").arg(k);
            q.prepare(QStringLiteral("INSERT INTO drivers (%1) VALUES (%2)")
                          .arg(QLatin1String(columns), names.join(',')));
            for (const DriverRecord& r : list) {
                int k = 0;
                auto put = [&](const QVariant& v) { q.bindValue(names[k++], v); };
                put(r.make);
                put(r.model);
                put(r.date_measured.toString(Qt::ISODate));
                put(r.measured_by);
                put(r.notes);
                for (double v : {r.v_meas, r.r_series})
                    put(v);
                put(r.voltage_mode);
                for (double v : {r.Re,   r.fs,  r.Zmax, r.f1,        r.f2, r.delta_m, r.fo,  r.Dd,
                                 r.Zmin, r.f3,  r.Z12,  r.fs_verify, r.R0, r.Qms,     r.Qes, r.Qts,
                                 r.mms,  r.Rms, r.BL,   r.Cms,       r.Sd, r.Vas,     r.Le,  r.Znom,
                                 r.fLe,  r.KLe, r.Xmax, r.Xlim,      r.Pe, r.Hg,      r.Vd})
                    put(v);
                put(r.is_dvc ? 1 : 0);
                put(r.dvc_wiring);
                put(qint64(r.field_origins));
                put(qint64(r.user_entered_fields));
                put(r.spl);
                if (!q.exec()) state.SkipWithError(qPrintable(q.lastError().text()));
            }
            if (!db.commit()) state.SkipWithError("commit failed");
            state.PauseTiming();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("bench_bare");
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareInsert10k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the SQL driver plugin is found through it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
