// How the store's calls end when what surrounds them goes first: the caller's event loop, or the store
// itself while its calls are in flight.
#include "platform/firestore/backend.h"
#include "platform/firestore/firestore.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace palvo::test {
namespace {

using Code = FirestoreError::Code;
using namespace std::chrono_literals;

// Reads wait until let go, each on a thread of its own; destroying the back end ends them, each
// telling its caller, as the cloud back end does.
class HeldBackend : public Backend {
public:
    ~HeldBackend() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (auto& t : threads_) t.join();
    }
    std::optional<ValueMap> getDocument(const QString&) override {
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return stopping_ || letGo_; });
        if (stopping_) throw FirestoreError(Code::Unavailable, "the back end was destroyed");
        return std::nullopt;
    }
    std::vector<std::optional<StoredDocument>> getDocuments(const QStringList& paths) override {
        return std::vector<std::optional<StoredDocument>>(std::size_t(paths.size()));
    }
    std::vector<StoredDocument> listCollection(const QString&) override { return {}; }
    void commit(const std::vector<Write>&) override {}
    std::uint64_t watch(const WatchTarget&, WatchHandler) override { return ++watches_; }
    void unwatch(std::uint64_t) override {}
    void execute(std::function<void()> job) override { threads_.emplace_back(std::move(job)); }

    bool waitForHeld(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return held_ >= count; });
    }
    void letGo() {
        {
            std::lock_guard lock(mutex_);
            letGo_ = true;
        }
        changed_.notify_all();
    }
    void joinCalls() {
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ = 0;
    bool letGo_ = false;
    bool stopping_ = false;
    std::uint64_t watches_ = 0;
    std::vector<std::thread> threads_;
};

// A thread's event loop whose memory, once deleted, is left filled with garbage: anything that still
// uses it crashes at once, rather than when the memory happens to be reused.
class ScribbledLoop : public QAbstractEventDispatcher {
public:
    static void operator delete(void* memory, std::size_t size) { std::memset(memory, 0xa5, size); }

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override {
        QCoreApplication::sendPostedEvents();
        if (flags & QEventLoop::WaitForMoreEvents) {
            std::unique_lock lock(mutex_);
            woken_.wait_for(lock, 50ms, [&] { return wake_; });
            wake_ = false;
        }
        QCoreApplication::sendPostedEvents();
        return true;
    }
    void wakeUp() override {
        std::lock_guard lock(mutex_);
        wake_ = true;
        woken_.notify_all();
    }
    void interrupt() override { wakeUp(); }
    void registerSocketNotifier(QSocketNotifier*) override {}
    void unregisterSocketNotifier(QSocketNotifier*) override {}
    void registerTimer(int, qint64, Qt::TimerType, QObject*) override {}
    bool unregisterTimer(int) override { return true; }
    bool unregisterTimers(QObject*) override { return true; }
    QList<TimerInfo> registeredTimers(QObject*) const override { return {}; }
    int remainingTime(int) override { return -1; }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_ = false;
};

// The console closing while a call waits for a slow answer: the answer comes after the loop of the
// thread that awaits it is gone, and is dropped.
TEST(FirestoreLifetime, AnAnswerAfterItsCallersLoopIsGoneIsDropped) {
    auto backend = std::make_shared<HeldBackend>();
    Firestore db(backend);
    const DocumentReference ref = db.doc("a/1");
    std::atomic<bool> resumed = false;
    const auto awaitRead = [&]() -> QCoro::Task<void> {
        try {
            co_await ref.get();
        } catch (...) {
        }
        resumed = true;
    };
    // Never destroyed: the read it awaits never resumes, and its frame stays as it was left.
    auto* task = new std::optional<QCoro::Task<void>>;

    QThread thread;
    thread.setEventDispatcher(new ScribbledLoop);
    auto* context = new QObject;
    context->moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(context, [&] { task->emplace(awaitRead()); }, Qt::QueuedConnection);
    ASSERT_TRUE(backend->waitForHeld(1));
    thread.quit();
    ASSERT_TRUE(thread.wait(10000));
    delete context;

    backend->letGo();
    backend->joinCalls();
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
}

TEST(FirestoreLifetime, ReleasingTheStoreEndsItsCallsAndListeners) {
    auto backend = std::make_shared<HeldBackend>();
    const std::weak_ptr<HeldBackend> weak = backend;
    std::optional<Firestore> db(std::in_place, std::move(backend));
    const DocumentReference ref = db->doc("a/1");
    ListenerRegistration listener = db->collection("c").onSnapshot([](const QuerySnapshot&, const auto&) {});
    std::optional<Code> code;
    bool finished = false;
    const auto awaitRead = [&]() -> QCoro::Task<void> {
        try {
            co_await ref.get();
        } catch (const FirestoreError& e) {
            code = e.code();
        }
        finished = true;
    };
    auto task = awaitRead();
    ASSERT_TRUE(weak.lock()->waitForHeld(1));

    db.reset();
    EXPECT_TRUE(weak.expired()) << "the back end outlived its store";
    ASSERT_TRUE(waitUntil([&] { return finished; })) << "the read waits for an answer of its own";
    EXPECT_EQ(code, Code::Unavailable);
    EXPECT_FALSE(listener.isActive());
    try {
        await(ref.get());
        ADD_FAILURE() << "a released store answered";
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), Code::Unavailable);
    }
}

}  // namespace
}  // namespace palvo::test
