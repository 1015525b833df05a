/*
 * Checks that the shared clock can be read live, pinned to an instant, moved by hand or replaced,
 * and that timers follow the mode in force. The manual tests pin the clock, start their timers and
 * then call advance, which has run the due ticks by the time it returns, so counts are asserted
 * without waiting. The last test starts on the real event loop and pins the clock while its timer
 * is running. Since the clock outlives a test, the fixture resets it after each one.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/clock/clock.h"
#include "platform/clock/timer.h"
#include "tests/support/test_support.h"

using namespace palvo;
using namespace std::chrono_literals;

namespace {
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { clock::reset(); }
    // The 250 ms fraction exposes any loss of milliseconds: 1500 ms later the fraction is 750 ms,
    // hence the 750'000'000 nanos expected below.
    const QDateTime start{QDate(2024, 3, 1), QTime(9, 0, 0, 250)};
};
}  // namespace

TEST_F(ClockTest, SystemClockIsLocalTimeWithMilliseconds) {
    const auto before = QDateTime::currentMSecsSinceEpoch();
    const auto now = clock::now();
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
    EXPECT_GE(now.toMSecsSinceEpoch(), before);
    EXPECT_FALSE(clock::isManual());
}

TEST_F(ClockTest, FixedClockStandsUntilAdvanced) {
    clock::setFixed(start);
    EXPECT_EQ(clock::now(), start);
    EXPECT_EQ(clock::now(), start);
    clock::advance(1500);
    EXPECT_EQ(clock::now(), start.addMSecs(1500));
    const auto ts = clock::nowTimestamp();
    EXPECT_EQ(ts.seconds, start.addMSecs(1500).toSecsSinceEpoch());
    EXPECT_EQ(ts.nanos, 750'000'000);
    clock::reset();
    EXPECT_NE(clock::now(), start.addMSecs(1500));
}

TEST_F(ClockTest, CustomClockImplementation) {
    struct Frozen : Clock {
        QDateTime now() const override { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); }
    };
    clock::setClock(std::make_shared<Frozen>());
    EXPECT_EQ(clock::now().date(), QDate(2000, 1, 1));
}

TEST_F(ClockTest, AdvanceFiresDueTicksInOrderAtTheirMoments) {
    clock::setFixed(start);
    Timer every10s(10s);
    Timer once(25s);
    once.setSingleShot(true);
    QStringList fired;
    QObject::connect(&every10s, &Timer::tick, [&] {
        // Reading the clock inside the handler shows that it stands at the tick's own due moment,
        // not at the target of the advance.
        fired << QStringLiteral("tick@%1").arg(start.msecsTo(clock::now()) / 1000);
    });
    QObject::connect(&once, &Timer::tick, [&] {
        fired << QStringLiteral("once@%1").arg(start.msecsTo(clock::now()) / 1000);
    });
    every10s.start();
    once.start();
    // One millisecond short of the first due tick, so the boundary is tested from below.
    clock::advance(9'999);
    EXPECT_TRUE(fired.isEmpty());
    clock::advance(31'001);  // to 41 s
    EXPECT_EQ(fired, (QStringList{"tick@10", "tick@20", "once@25", "tick@30", "tick@40"}));
    EXPECT_EQ(start.msecsTo(clock::now()), 41'000);
    EXPECT_FALSE(once.isActive());
    every10s.stop();
    clock::advance(100'000);
    EXPECT_EQ(fired.size(), 5);
}

TEST_F(ClockTest, TimerStoppedOrDestroyedInsideATickDoesNotFireAgain) {
    clock::setFixed(start);
    auto* a = new Timer(1s);
    Timer b(1s);
    int aTicks = 0, bTicks = 0;
    QObject::connect(a, &Timer::tick, [&] { ++aTicks; });
    // Deletes a while its tick for the same moment is still due, so advance must not touch it once
    // this handler returns.
    QObject::connect(&b, &Timer::tick, [&] { ++bTicks; if (bTicks == 2) delete a; });
    b.start();
    a->start();
    clock::advance(5000);
    EXPECT_EQ(bTicks, 5);
    EXPECT_EQ(aTicks, 1);  // b fires first (started first); a is gone at the second second
}

TEST_F(ClockTest, SingleShotHelperRespectsItsContext) {
    clock::setFixed(start);
    int ran = 0;
    auto* context = new QObject;
    Timer::singleShot(2500ms, context, [&] { ++ran; });
    // Adding 10 rather than 1 tells the callbacks apart: 10 means only this one ran, 11 would mean
    // both did.
    Timer::singleShot(2500ms, nullptr, [&] { ran += 10; });
    clock::advance(2000);
    EXPECT_EQ(ran, 0);
    delete context;
    clock::advance(1000);
    EXPECT_EQ(ran, 10);
}

TEST_F(ClockTest, RealTimeTimerTicksOnTheEventLoop) {
    Timer t(20ms);
    int ticks = 0;
    QObject::connect(&t, &Timer::tick, [&] { ++ticks; });
    t.start();
    EXPECT_TRUE(test::waitUntil([&] { return ticks >= 2; }));
    // A running timer switches to manual time when the clock is fixed.
    clock::setFixed(start);
    const int before = ticks;
    QCoreApplication::processEvents();
    // The condition never holds, so this only lets real time pass, in which a timer still on the
    // event loop would tick.
    EXPECT_TRUE(test::waitUntil([] { return false; }, 60) == false);
    EXPECT_EQ(ticks, before);
    clock::advance(20);
    EXPECT_EQ(ticks, before + 1);
}
