/*
 * Tests whenAll and runDetached with small coroutines that wait on a timer, note their number in a
 * shared log and then return or throw. The log shows the order in which tasks finished, which the
 * tests compare with the order of results, the error rethrown or the message presented.
 */
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include <QCoroTimer>

#include "platform/async/async.h"
#include "tests/support/test_support.h"

using namespace palvo;
using namespace std::chrono_literals;

namespace {

// The log is held by reference across the wait, so it must outlive the task. The entry is written
// before the throw, which lets a test count failed tasks as finished too.
QCoro::Task<int> later(int value, std::chrono::milliseconds delay, QStringList& log, bool fail = false) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    log << QString::number(value);
    if (fail) throw std::runtime_error("failed " + std::to_string(value));
    co_return value;
}

QCoro::Task<void> laterVoid(int value, std::chrono::milliseconds delay, QStringList& log, bool fail = false) {
    co_await later(value, delay, log, fail);
}

TEST(WhenAll, RunsStartedTasksTogetherAndKeepsTheOrderOfResults) {
    QStringList log;
    std::vector<QCoro::Task<int>> tasks;
    tasks.push_back(later(1, 60ms, log));
    tasks.push_back(later(2, 10ms, log));
    tasks.push_back(later(3, 30ms, log));
    auto results = test::await(whenAll(std::move(tasks)));
    // Task 2 ends first, at 10 ms, and task 1 last, at 60 ms, yet each result keeps the place of
    // its task in the vector.
    EXPECT_EQ(results, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log, (QStringList{"2", "3", "1"}));  // they ran side by side
}

TEST(WhenAll, WaitsForAllThenRethrowsTheFirstFailure) {
    QStringList log;
    try {
        test::await(whenAll(laterVoid(1, 40ms, log), laterVoid(2, 10ms, log, true), laterVoid(3, 20ms, log, true)));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // Task 2 is the first failure both in time and in the argument list, so this does not tell
        // the two apart.
        EXPECT_STREQ(e.what(), "failed 2");
    }
    // Task 1 needs 40 ms, long after the failure at 10 ms; three entries show that whenAll did not
    // give up early.
    EXPECT_EQ(log.size(), 3);
}

TEST(WhenAll, EmptyListCompletes) {
    EXPECT_NO_THROW(test::await(whenAll(std::vector<QCoro::Task<void>>{})));
}

TEST(RunDetached, ErrorsReachTheErrorPresenter) {
    QStringList presented, log;
    setErrorPresenter([&](const QString& m) { presented << m; });
    runDetached(laterVoid(1, 10ms, log, true), "saving");
    runDetached(laterVoid(2, 5ms, log));
    EXPECT_TRUE(test::waitUntil([&] { return log.size() == 2; }));
    // Only the failing task is presented, with its label in front of the error text; the one that
    // succeeded adds nothing.
    EXPECT_EQ(presented, QStringList{"saving: failed 1"});
    // The presenter refers to a local list, so it must be removed before the test returns.
    setErrorPresenter(nullptr);
}

}  // namespace
