#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <type_traits>

// Runs the program's benchmarks inside a Qt application of kind App: QCoreApplication, or
// QApplication (on the offscreen platform) for benchmarks that show widgets.
template <typename App>
int runBenchmarks(int argc, char** argv) {
    if constexpr (std::is_same_v<App, QApplication>) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
