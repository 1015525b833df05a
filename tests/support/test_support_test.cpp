// The waits every test relies on. Built with AddressSanitizer: a wait that gives up must leave
// nothing running that later writes into the objects of a case that is over.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace palvo::test;
using namespace std::chrono_literals;

// Answers late and then writes into its caller's object, as a sign-in whose answer came after the
// wait gave up would.
QCoro::Task<int> answersLate(int* into) {
    co_await QCoro::sleepFor(100ms);
    *into = 1;
    co_return 7;
}

TEST(Await, ATaskThatOutlivesItsBoundFailsTheCaseOnlyOnceItHasEnded) {
    auto callersObject = std::make_unique<int>(0);
    EXPECT_THROW(await(answersLate(callersObject.get()), 0), TimedOut);
    EXPECT_EQ(*callersObject, 1) << "the wait gave up while its task was still running";
    callersObject.reset();
    waitUntil([] { return false; }, 300);  // room for a task left running to write into freed memory
}

TEST(Await, TheCaseAfterATimedOutOneStartsClean) {
    // Nothing of the case before runs on: a task of this case is the only one that writes here.
    int into = 0;
    EXPECT_EQ(await(answersLate(&into)), 7);
    EXPECT_EQ(into, 1);
}

TEST(Await, ATaskThatNeverEndsEndsTheProgramWithWhatHappened) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool never = false;
    EXPECT_DEATH(detail::awaitEnd(never, 0, 50), "task timed out after 0 ms and was still running 50 ms later");
}

TEST(WaitUntil, SeesAChangeMadeOnAnotherThreadWithoutAnEvent) {
    std::atomic<bool> set = false;
    std::thread other([&] {
        std::this_thread::sleep_for(20ms);
        set = true;
    });
    EXPECT_TRUE(waitUntil([&] { return set.load(); }));
    other.join();
}

}  // namespace
