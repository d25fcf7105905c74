// Whole runs of the program from process start to its first painted window, with an empty
// database and with 10,000 stored drivers, beside a plain window started the same way.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A home of its own for the probe, so no real settings or database are read or written.
QProcessEnvironment probeEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString root = home.path();
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

bool runProbe(const QProcessEnvironment& env, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(KV_STARTUP_PROBE), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_Startup(benchmark::State& state, const char* mode, int drivers) {
    QTemporaryDir home;
    const QProcessEnvironment env = probeEnvironment(home);
    if (drivers > 0 && !runProbe(env, {QStringLiteral("fill"), QString::number(drivers)})) {
        state.SkipWithError("could not fill the database");
        return;
    }
    // The first run makes the settings and the database file; the timed runs find them.
    if (!runProbe(env, {QString::fromLatin1(mode)})) {
        state.SkipWithError("the probe did not start");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = runProbe(env, {QString::fromLatin1(mode)});
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ok) {
            state.SkipWithError("the probe failed");
            break;
        }
    }
}

BENCHMARK_CAPTURE(BM_Startup, bare_window, "bare", 0)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, empty_database, "kalvex", 0)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Startup, drivers_10000, "kalvex", 10000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
