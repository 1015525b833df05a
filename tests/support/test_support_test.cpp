// The waits every test relies on. Built with AddressSanitizer: a wait that gives up must leave
// nothing running that later writes into the objects of a case that is over.
#include "tests/support/emulator_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QTcpServer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// An emulator takes its port long after the port was chosen. Meanwhile no server that listens on port
// 0 may be given it (the kernel chooses those from its own range), nor may another test program.
TEST(FreeLoopbackPort, LiesOutsideTheKernelsOwnRangeAndIsHeldForThisProgram) {
    QFile range("/proc/sys/net/ipv4/ip_local_port_range");
    ASSERT_TRUE(range.open(QIODevice::ReadOnly));
    const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
    const int low = bounds.value(0).toInt(), high = bounds.value(1).toInt();
    QSet<quint16> given;
    for (int i = 0; i < 20; ++i) {
        const quint16 port = freeLoopbackPort();
        EXPECT_TRUE(port < low || port > high) << port;
        EXPECT_FALSE(given.contains(port)) << port;
        given.insert(port);
        QTcpServer server;
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, port)) << "nothing listens there";
        // Another program's lock on it, as freeLoopbackPort takes one, is refused.
        const int other = ::open(QFile::encodeName(QDir::temp().filePath("palvo-test-ports/" + QString::number(port))).constData(),
                                 O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << port;
        ::close(other);
    }
}

}  // namespace
