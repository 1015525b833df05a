#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>

namespace palvo {

// A timer that the clock can drive: on the event loop (QTimer) normally, and through
// palvo::clock::advance() while the clock is fixed. Periodic unless made single-shot.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(std::chrono::milliseconds interval, QObject* parent = nullptr);
    ~Timer() override;

    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }
    std::chrono::milliseconds interval() const { return interval_; }
    // (Re)starts: the first tick comes one interval from now.
    void start();
    void stop();
    bool isActive() const { return active_; }

    // Runs `action` once after `delay`, unless `context` is destroyed first (clock-driven too).
    static void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> action);

signals:
    void tick();

private:
    friend struct TimerDriver;
    void fire();
    void arm();  // sets up the real timer or the manual due moment for the current mode

    std::chrono::milliseconds interval_;
    bool singleShot_ = false;
    bool active_ = false;
    QTimer real_;
    std::int64_t dueMs_ = 0;  // manual mode: msecs since epoch
    std::uint64_t order_ = 0; // manual mode: tie-break among timers due together
};

}  // namespace palvo
