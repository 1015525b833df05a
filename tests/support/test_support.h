#pragma once

#include <QCoreApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoroTask>

namespace palvo::test {

// How long a test waits for what it expects before it calls the program stuck. A loaded machine
// takes seconds for what a quiet one does in milliseconds (a password check, a token exchange, an
// emulator's first answer), so the bound is far above that: only a stuck program reaches it. A wait
// that checks that something does not happen passes a short bound of its own.
inline constexpr int kStuckAfterMs = 120000;

// Spins the event loop until the predicate holds or the timeout passes; returns the predicate.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kStuckAfterMs);

// What await() throws when its task outlived the bound.
struct TimedOut : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {

template <typename T>
struct Outcome {
    std::optional<T> result;
    std::exception_ptr error;
    bool finished = false;
};

// The task runs inside a coroutine that holds what it reports by a shared pointer, not by reference
// to the caller's stack: nothing it writes can land in a frame that is gone.
template <typename T>
QCoro::Task<void> runTo(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->result.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

// Returns once `finished` holds within the bound. Past the bound the task still points at the
// caller's objects, which the failure is about to free: it is waited for until it ends, up to
// `endsWithinMs` more, and then TimedOut is thrown. A task that does not end even then ends the
// program, with what happened, rather than resume later into freed memory.
void awaitEnd(const bool& finished, int timeoutMs, int endsWithinMs = kStuckAfterMs);

}  // namespace detail

// Runs the event loop until a started task finishes and returns its result; throws what the task
// threw, or TimedOut when it outlived the bound (only once it has ended, see awaitEnd).
template <typename T>
T await(QCoro::Task<T>&& task, int timeoutMs = kStuckAfterMs) {
    auto outcome = std::make_shared<detail::Outcome<T>>();
    auto running = detail::runTo(std::move(task), outcome);
    detail::awaitEnd(outcome->finished, timeoutMs);
    if (outcome->error) std::rethrow_exception(outcome->error);
    return std::move(*outcome->result);
}

void await(QCoro::Task<void>&& task, int timeoutMs = kStuckAfterMs);

// The repository's source folder (for fixtures) and the build folder (for screen renders).
QString sourceDir();
QString buildDir();
// Whether no pixel of the image's outermost ring has the colour: a window painted over a surface of
// that colour shows its edge against it all round.
bool edgeStandsOutFrom(const QImage& image, const QColor& surface);
// Whether a shared object whose file name contains `namePart` is loaded in this process.
bool libraryIsLoaded(const char* namePart);

}  // namespace palvo::test
