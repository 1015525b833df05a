/*
 * Awaits groups of tasks and lets single tasks run unattended, with one replaceable presenter for
 * the latter's errors. runDetached wraps its task in guarded, which catches a failure, turns it
 * into text with describeError and passes it to presentError.
 */
#include "platform/async/async.h"

#include <cstdio>

namespace palvo {

namespace {
std::function<void(const QString&)>& presenter() {
    static std::function<void(const QString&)> instance;
    return instance;
}

// Both parameters are taken by value so that they live in the coroutine's own frame; a reference
// to the context could dangle once runDetached has returned.
QCoro::Task<void> guarded(QCoro::Task<void> task, QString context) {
    try {
        co_await std::move(task);
    } catch (...) {
        const QString what = describeError(std::current_exception());
        presentError(context.isEmpty() ? what : context + QStringLiteral(": ") + what);
    }
}
}  // namespace

QCoro::Task<void> whenAll(std::vector<QCoro::Task<void>> tasks) {
    std::exception_ptr firstError;
    for (auto& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
}

void runDetached(QCoro::Task<void> task, const QString& context) {
    // Dropping the wrapper's handle detaches it; the coroutine frees itself when it ends.
    [[maybe_unused]] auto detached = guarded(std::move(task), context);
}

void setErrorPresenter(std::function<void(const QString&)> p) { presenter() = std::move(p); }

void presentError(const QString& message) {
    if (auto& p = presenter()) {
        try {
            p(message);
            return;
        } catch (...) {
        }
    }
    // Reached when no presenter is set and also when the presenter throws, so the message is still
    // printed.
    std::fprintf(stderr, "[ERROR] %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString describeError(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace palvo
