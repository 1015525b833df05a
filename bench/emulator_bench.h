#pragma once

// What the benchmarks on the database emulator share: starting it, waiting for a state another thread
// brings about, and printing a series of durations.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "tests/platform/firestore/cloud/firestore_emulator.h"

namespace palvo::bench {

// Starts the emulator; when it cannot run here, says why on standard error and is false.
inline bool started(test::FirestoreEmulator& emulator) {
    emulator.SetUp();
    if (emulator.running()) return true;
    std::fprintf(stderr, "%s\n", qPrintable(emulator.unavailableReason()));
    return false;
}

// Whether `done` came true within `timeout`, looked at every 10 ms.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// One line: median, worst and best of the seconds measured, and how many.
inline void report(const char* what, std::vector<double> s) {
    if (s.empty()) return std::printf("%-48s none\n", what), void();
    std::sort(s.begin(), s.end());
    std::printf("%-48s median %6.2f s   worst %6.2f s   best %6.2f s   (%zu)\n", what, s[s.size() / 2], s.back(), s.front(), s.size());
}

}  // namespace palvo::bench
