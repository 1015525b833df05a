#pragma once

// What the fault benchmarks share: waiting for a state another thread brings about, and printing a
// series of durations.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace palvo::bench {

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
