#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/async/answer_wait.h"
#include "platform/clock/clock.h"
#include "tests/support/test_support.h"

using namespace palvo;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 30000ms;

// A call to a service as the credential store makes one: started, then its answer awaited.
struct Call {
    int cancels = 0;
    bool resumed = false;
    int resumes = 0;
    AnswerWait wait{kBound, [this] { ++cancels; }};

    QCoro::Task<void> run() {
        co_await wait;
        resumed = true;
        ++resumes;
    }
};

class AnswerWaitTest : public ::testing::Test {
protected:
    void SetUp() override { clock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(9, 0))); }
    void TearDown() override { clock::reset(); }
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

// A cancelled call whose callback never comes (libsecret has dropped one while its prompt closed):
// the bound ends the wait by itself.
TEST_F(AnswerWaitTest, TheBoundEndsAWaitWhoseCallbackNeverComes) {
    Call call;
    auto task = call.run();
    clock::advance(kBound.count() - 1);
    settle();
    EXPECT_FALSE(call.resumed) << "ended before its bound";
    EXPECT_EQ(call.cancels, 0);

    clock::advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return call.resumed; })) << "the wait went on past its bound";
    EXPECT_TRUE(call.wait.hasTimedOut());
    EXPECT_FALSE(call.wait.isAnswered());
    EXPECT_EQ(call.cancels, 1) << "the call was not cancelled";

    call.wait.answer();  // the callback, late after all
    settle();
    EXPECT_EQ(call.resumes, 1);
    EXPECT_FALSE(call.wait.isAnswered());
}

TEST_F(AnswerWaitTest, AnAnswerEndsTheWaitOnceAndTheBoundThenDoesNothing) {
    Call call;
    auto task = call.run();
    call.wait.answer();
    EXPECT_FALSE(call.resumed) << "resumed inside the callback rather than from the event loop";
    ASSERT_TRUE(test::waitUntil([&] { return call.resumed; }));
    EXPECT_TRUE(call.wait.isAnswered());

    clock::advance(kBound.count() * 2);
    call.wait.answer();
    settle();
    EXPECT_EQ(call.resumes, 1);
    EXPECT_EQ(call.cancels, 0);
    EXPECT_FALSE(call.wait.hasTimedOut());
}

}  // namespace
