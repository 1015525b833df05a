/*
 * Ends a coroutine's wait once: answer() and the timer's tick both lead to end(), and each does
 * nothing if ended_ is already set.
 */
#include "platform/async/answer_wait.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace palvo {

AnswerWait::AnswerWait(std::chrono::milliseconds bound, std::function<void()> giveUp)
    : bound_(bound), giveUp_(std::move(giveUp)) {
    bound_.setSingleShot(true);
    QObject::connect(&bound_, &Timer::tick, [this] {
        if (ended_) return;
        timedOut_ = true;
        if (giveUp_) giveUp_();
        end();
    });
    bound_.start();
}

void AnswerWait::answer() {
    if (ended_) return;
    answered_ = true;
    end();
}

void AnswerWait::end() {
    ended_ = true;
    bound_.stop();
    // The handle is emptied as it is taken, so a repeated end() cannot resume the coroutine twice.
    if (auto waiter = std::exchange(waiter_, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

}  // namespace palvo
