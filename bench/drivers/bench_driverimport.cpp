// The driver page's CSV import of 100,000 drivers ("Add to database" into an empty database),
// clicked as a user would, and the export of the same drivers: wall time and the process's
// peak resident memory. Each run is a fresh copy of this program (started with --child), so
// the peak is the import's own and not left over from building the file.
#include "../data/benchdrivers.h"
#include "benchhome.h"
#include "drivercsv.h"
#include "driverdb.h"
#include "driverlistwidget.h"
#include "prompt.h"
#include "theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The child starts with an empty database, so its final driver count must equal this number; the
// parent checks that.
constexpr int kImported = 100000;

// Answers with the file and "Add to database"; every other question with its default.
class AnsweringPrompt final : public Prompt {
public:
    QString file;
    // Counts the errors and warnings shown; runChild() turns any of them into exit code 4, so a
    // run with a complaint is not reported as a timing.
    int failures = 0;
    void critical(QWidget*, const QString&, const QString& text) override {
        ++failures;
        std::fprintf(stderr, "critical: %s\n", qPrintable(text));
    }
    void warning(QWidget*, const QString&, const QString& text) override {
        ++failures;
        std::fprintf(stderr, "warning: %s\n", qPrintable(text));
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    void information(QWidget*, const QString&, const QString&, Qt::TextFormat) override {}
    QMessageBox::StandardButton ask(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                    QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override {
        return QMessageBox::Yes;
    }
    int choose(QWidget*, const PromptChoice&) override { return 0; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return file;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
        return file;
    }
};

// A "VmRSS" or "VmHWM" line of /proc/self/status, in kB.
long statusKb(const char* key) {
    // The key must include its colon. From "VmHWM:   5120 kB" the part after the key is trimmed
    // and cut at the first space, which leaves 5120. The result is -1 when the file cannot be
    // opened or no line starts with the key.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ')[0].toLong();
    return -1;
}

// The child: import `csv` into a new database in `dir`, then export it to `dir`/out.csv.
// Prints "peak_kB start_kB import_ms export_ms drivers".
int runChild(const QString& csv, const QString& dir) {
    // Declared before the page, which is given its address, so the database is destroyed after the
    // page.
    DriverDatabase db(dir + QStringLiteral("/drivers.db"));
    if (!db.open()) return 2;
    DriverListWidget page(&db);
    AnsweringPrompt prompt;
    page.setPrompt(&prompt);
    page.resize(1280, 800);
    page.show();
    // Lets the pending layout and paint of the new window happen now, so they count towards the
    // starting memory and not towards the import.
    QCoreApplication::processEvents();
    auto* importButton = page.findChild<QPushButton*>(QStringLiteral("driverImport"));
    auto* exportButton = page.findChild<QPushButton*>(QStringLiteral("driverExport"));
    if (!importButton || !exportButton) return 3;

    // This is the memory resident now, while VmHWM below is the highest since the process started;
    // their difference shows how far the peak rose above the idle page.
    const long startKb = statusKb("VmRSS:");
    prompt.file = csv;
    QElapsedTimer clock;
    clock.start();
    importButton->click();
    // click() runs the directly connected slots before it returns; this handles the events they
    // left queued, so that work is in the import time as well.
    QCoreApplication::processEvents();
    const qint64 importMs = clock.elapsed();
    // Read before the export starts, so memory the export needs cannot raise the reported peak.
    const long peakKb = statusKb("VmHWM:");

    // The prompt gives the same path for opening and saving, so it has to change here or the
    // export would be pointed at the input file.
    prompt.file = dir + QStringLiteral("/out.csv");
    clock.restart();
    exportButton->click();
    const qint64 exportMs = clock.elapsed();
    if (prompt.failures > 0) return 4;
    // The parent splits this line at single spaces and reads the fields by position, so order and
    // count must match BM_PageImport100k.
    std::printf("%ld %ld %lld %lld %d\n", peakKb, startKb, static_cast<long long>(importMs),
                static_cast<long long>(exportMs), db.driverCount());
    return 0;
}

// The path of this executable, set in main() before the benchmarks run, so that each iteration can
// start it again as a child.
QString g_self;

void BM_PageImport100k(benchmark::State& state) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    {
        // QSaveFile puts the file in place only on commit(), so a failed write leaves no partial
        // CSV. The block frees the encoded bytes before the runs begin.
        QSaveFile f(csv);
        const QByteArray bytes = drivercsv::exportCsv(collection(kImported)).toUtf8();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            state.SkipWithError("cannot write the CSV file");
            return;
        }
    }
    double peakMb = 0, aboveStartMb = 0, importMs = 0, exportMs = 0;
    for (auto _ : state) {
        // A new folder for each run gives the child a new database, while the input CSV is shared
        // by all runs.
        QTemporaryDir run;
        QProcess child;
        child.start(g_self, {QStringLiteral("--child"), csv, run.path()});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("child failed: ") +
                                           QString::fromLocal8Bit(child.readAllStandardError())));
            return;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        // The size is tested first, so f[4] is read only when all five fields are there.
        if (f.size() != 5 || f[4].toInt() != kImported) {
            state.SkipWithError("unexpected child output");
            return;
        }
        peakMb = f[0].toDouble() / 1024.0;
        aboveStartMb = (f[0].toDouble() - f[1].toDouble()) / 1024.0;
        importMs = f[2].toDouble();
        exportMs = f[3].toDouble();
        // Only the import counts as the benchmark's time, not the child's start, page setup or
        // export. The call takes seconds, so 2500 ms is passed as 2.5.
        state.SetIterationTime(importMs / 1000.0);
    }
    // The counters hold the values of the last run, whereas the reported time is averaged over the
    // three iterations.
    state.counters["peak_MB"] = peakMb;
    state.counters["import_above_start_MB"] = aboveStartMb;
    state.counters["import_ms"] = importMs;
    state.counters["export_ms"] = exportMs;
    state.counters["file_MB"] = double(QFile(csv).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PageImport100k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    useOwnHome(home);
    QApplication app(argc, argv);
    // Both names must be set before Theme::instance() is first called.
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_driverimport"));
    Theme::instance().applyToApplication(&app);
    // Checked before the benchmark library sees the arguments: the program name, --child, the CSV
    // path and the folder make four. A child returns here and never runs the benchmarks itself.
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
