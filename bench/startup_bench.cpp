// Process start to the first frame of the loading route "/", offscreen, on a seeded local deployment,
// beside the same for a bare Qt Widgets window of the same size (bench/bare_window.cpp); the counter
// "times_bare" of the console's run is its median over the bare window's.
// Run: build/bench/startup_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

QString programPath() { return QCoreApplication::applicationDirPath() + "/../palvo_web"; }

double timedRun(const QString& program, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return -1;
    return timer.nsecsElapsed() / 1e9;
}

double bareWindowRun() {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return timedRun(QCoreApplication::applicationDirPath() + "/bare_window", env);
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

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
    std::vector<double> console, bare;
    for (auto _ : state) {
        const double seconds = runUntilRoute(dataDir.path(), "/");
        const double yardstick = bareWindowRun();  // interleaved, so both see the same machine load
        if (seconds < 0 || yardstick < 0) {
            state.SkipWithError("palvo_web or the bare window did not reach its first frame");
            break;
        }
        console.push_back(seconds);
        bare.push_back(yardstick);
        state.SetIterationTime(seconds);
    }
    state.counters["bare_ms"] = medianOf(bare) * 1000;
    state.counters["times_bare"] = medianOf(console) / medianOf(bare);
}
BENCHMARK(StartToFirstFrameOfLoadingRoute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
