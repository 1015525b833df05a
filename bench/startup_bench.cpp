// Process start to the first frame of the loading route "/", offscreen, on a seeded local deployment.
// Run: build/bench/startup_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString programPath() { return QCoreApplication::applicationDirPath() + "/../palvo_web"; }

double runUntilRoute(const QString& dataDir, const QString& route) {
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PALVO_DATA_DIR", dataDir);
    env.insert("PALVO_EXIT_ON_ROUTE", route);
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(programPath());
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return -1;
    return timer.nsecsElapsed() / 1e9;
}

void StartToFirstFrameOfLoadingRoute(benchmark::State& state) {
    static QTemporaryDir dataDir;
    // The first start seeds the demo gym; it is not measured.
    runUntilRoute(dataDir.path(), "/");
    for (auto _ : state) {
        const double seconds = runUntilRoute(dataDir.path(), "/");
        if (seconds < 0) {
            state.SkipWithError("palvo_web did not reach the loading route");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(StartToFirstFrameOfLoadingRoute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
