#pragma once

#include <QCoreApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include <QCoroTask>

namespace palvo::test {

// Spins the event loop until the predicate holds or the timeout passes; returns the predicate.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the event loop until a started task finishes and returns its result.
template <typename T>
T await(QCoro::Task<T>&& task, int timeoutMs = 10000) {
    std::optional<T> result;
    std::exception_ptr error;
    bool finished = false;
    auto runner = [&](QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(t));
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto started = runner(std::move(task));
    if (!waitUntil([&] { return finished; }, timeoutMs)) throw std::runtime_error("task timed out");
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

void await(QCoro::Task<void>&& task, int timeoutMs = 10000);

// The repository's source folder (for fixtures) and the build folder (for screen renders).
QString sourceDir();
QString buildDir();
// Whether no pixel of the image's outermost ring has the colour: a window painted over a surface of
// that colour shows its edge against it all round.
bool edgeStandsOutFrom(const QImage& image, const QColor& surface);
// Whether a shared object whose file name contains `namePart` is loaded in this process.
bool libraryIsLoaded(const char* namePart);

}  // namespace palvo::test
