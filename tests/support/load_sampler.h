#pragma once

// The machine's load while a benchmark runs: the one-minute load average, sampled every few seconds
// on a thread of its own, as the range it went through.

#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace palvo::test {

inline double oneMinuteLoad() {
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return QString::fromUtf8(file.readAll()).section(' ', 0, 0).toDouble();
}

class LoadSampler {
public:
    LoadSampler() {
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            do {
                const double load = oneMinuteLoad();
                low_ = std::min(low_, load);
                high_ = std::max(high_, load);
            } while (!stop_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_; }));
        });
    }
    ~LoadSampler() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        thread_.join();
    }
    // "low-high" of the one-minute load average so far.
    QString range() {
        std::lock_guard lock(mutex_);
        return QString("%1-%2").arg(low_, 0, 'f', 1).arg(high_, 0, 'f', 1);
    }

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    double low_ = 1e9, high_ = 0;
    std::thread thread_;
};

}  // namespace palvo::test
