// Process start to the first frame of the loading route "/", offscreen, on a seeded local deployment,
// beside the same for a bare Qt Widgets window of the same size (bench/bare_window.cpp); the counter
// "times_bare" of the console's run is its median over the bare window's. Both programs print when
// their first frame was drawn on the monotonic clock; the exit that follows is not measured.
// Run: build/bench/startup_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "bench/bench_main.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

QString programPath() { return QCoreApplication::applicationDirPath() + "/../palvo_web"; }

std::int64_t monotonicNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds from the program's start to its first frame; -1 when it failed or printed no frame.
double timedRun(const QString& program, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    const std::int64_t started = monotonicNow();
    process.start(program);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return -1;
    static const QRegularExpression frame(QStringLiteral("first frame at (\\d+) ns"));
    const QRegularExpressionMatch match = frame.match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? (match.captured(1).toLongLong() - started) / 1e9 : -1;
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
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PALVO_DATA_DIR", dataDir);
    env.insert("PALVO_EXIT_ON_ROUTE", route);
    return timedRun(programPath(), env);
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

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
