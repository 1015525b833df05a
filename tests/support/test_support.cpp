#include "tests/support/test_support.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

namespace palvo::test {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // What the predicate looks at may change on another thread without an event here: a short timer
    // wakes the loop to look again, and in between the wait sleeps rather than spins, which on a
    // loaded machine leaves the processor to the work being waited for.
    QTimer lookAgain;
    lookAgain.start(1);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        if (QAbstractEventDispatcher::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } else {
            QThread::msleep(1);  // a thread without an event loop has nothing to wait on
        }
    }
    return true;
}

namespace detail {

void awaitEnd(const bool& finished, int timeoutMs, int endsWithinMs) {
    if (waitUntil([&] { return finished; }, timeoutMs)) return;
    QElapsedTimer late;
    late.start();
    if (waitUntil([&] { return finished; }, endsWithinMs))
        throw TimedOut("task timed out after " + std::to_string(timeoutMs) + " ms (it ended " +
                       std::to_string(late.elapsed()) + " ms later)");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr,
                 "task timed out after %d ms and was still running %d ms later%s%s%s: ending the program, "
                 "since the task would resume into the objects of a case that is over\n",
                 timeoutMs, endsWithinMs, test ? " in " : "", test ? test->test_suite_name() : "",
                 test ? (std::string(".") + test->name()).c_str() : "");
    std::fflush(stderr);
    std::abort();
}

}  // namespace detail

bool edgeStandsOutFrom(const QImage& image, const QColor& surface) {
    if (image.isNull()) return false;
    const int right = image.width() - 1, bottom = image.height() - 1;
    for (int x = 0; x <= right; ++x)
        if (image.pixelColor(x, 0).rgb() == surface.rgb() || image.pixelColor(x, bottom).rgb() == surface.rgb()) return false;
    for (int y = 0; y <= bottom; ++y)
        if (image.pixelColor(0, y).rgb() == surface.rgb() || image.pixelColor(right, y).rgb() == surface.rgb()) return false;
    return true;
}

namespace {
QCoro::Task<void> runToEnd(QCoro::Task<void> task, std::shared_ptr<detail::Outcome<std::monostate>> outcome) {
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}
}  // namespace

void await(QCoro::Task<void>&& task, int timeoutMs) {
    auto outcome = std::make_shared<detail::Outcome<std::monostate>>();
    auto running = runToEnd(std::move(task), outcome);
    detail::awaitEnd(outcome->finished, timeoutMs);
    if (outcome->error) std::rethrow_exception(outcome->error);
}

// CTest names both; a program started by hand (a benchmark) falls back to where it was configured.
QString sourceDir() { return qEnvironmentVariable("PALVO_SOURCE_DIR", QStringLiteral(PALVO_CONFIGURED_SOURCE_DIR)); }
QString buildDir() { return qEnvironmentVariable("PALVO_BUILD_DIR", QStringLiteral(PALVO_CONFIGURED_BUILD_DIR)); }

bool libraryIsLoaded(const char* namePart) {
    struct Search {
        const char* namePart;
        bool found = false;
    } search{namePart};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->namePart)) s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

}  // namespace palvo::test
