// The cloud back end's watches through the faults of a real database server, on Google's emulator: a
// server that freezes with its connections open, and one killed and started again with nothing stored.
// An emulator of this program's own, since the faults would disturb any other test beside them.
#include "platform/firestore/cloud/cloud_backend.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace palvo::test {
namespace {

using namespace std::chrono_literals;

FirestoreEmulator* const emulator =
    static_cast<FirestoreEmulator*>(::testing::AddGlobalTestEnvironment(new FirestoreEmulator));

// What a watch shows, built from its events as a listener builds it.
class Shown {
public:
    WatchHandler handler() {
        return [this](WatchEvent e) {
            std::lock_guard lock(mutex_);
            if (e.error) {
                ++outages_;
                unavailable_ = true;
                return;
            }
            unavailable_ = false;
            if (e.reset) documents_.clear();
            for (const auto& d : e.documents) documents_[d.path] = d.data.find("n")->toInt();
            for (const auto& p : e.removed) documents_.erase(p);
        };
    }
    bool unavailable() {
        std::lock_guard lock(mutex_);
        return unavailable_;
    }
    int outages() {
        std::lock_guard lock(mutex_);
        return outages_;
    }
    std::map<QString, std::int64_t> documents() {
        std::lock_guard lock(mutex_);
        return documents_;
    }

private:
    std::mutex mutex_;
    std::map<QString, std::int64_t> documents_;
    bool unavailable_ = false;
    int outages_ = 0;
};

class CloudOutage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!emulator->running()) GTEST_SKIP() << emulator->unavailableReason().toStdString();
        project = emulator->freshProject();
    }
    void TearDown() override { emulator->thaw(); }
    std::unique_ptr<CloudBackend> client() {
        const CloudBackendOptions options{.projectId = project, .host = emulator->host(), .plainText = true};
        std::unique_ptr<CloudBackend> backend(palvo_cloud_backend_create(&options));
        backend->setIdToken("owner");
        return backend;
    }
    static Write set(const QString& path, int n) { return Write{.kind = Write::Kind::Set, .path = path, .data = ValueMap{{"n", n}}}; }

    QString project;
};

// The waits below only tell a watch that is stuck from a slow machine; how soon a watch hears of an
// outage and recovers is measured by bench/cloud_faults_bench.
TEST_F(CloudOutage, AFrozenDatabaseReachesTheWatchesAndTheyRecoverWhenItWakes) {
    auto listener = client(), writer = client();
    writer->commit({set("gyms/a", 1)});
    Shown shown;
    listener->watch(WatchTarget{.query = QuerySpec{.collectionPath = "gyms"}}, shown.handler());
    ASSERT_TRUE(waitUntil([&] { return shown.documents().size() == 1; }, 10000));

    emulator->freeze();
    ASSERT_TRUE(waitUntil([&] { return shown.unavailable(); }, 30000)) << "the watch heard nothing of the frozen database";
    std::this_thread::sleep_for(2s);
    emulator->thaw();
    ASSERT_TRUE(waitUntil([&] { return !shown.unavailable(); }, 30000)) << "the watch was not brought up to date";
    writer->commit({set("gyms/b", 2)});
    EXPECT_TRUE(waitUntil([&] { return shown.documents() == std::map<QString, std::int64_t>{{"gyms/a", 1}, {"gyms/b", 2}}; }, 30000));
}

TEST_F(CloudOutage, AfterTheDatabaseIsKilledAndStartedAgainTheWatchShowsWhatItHolds) {
    auto listener = client(), writer = client();
    writer->commit({set("gyms/a", 1)});
    Shown shown;
    listener->watch(WatchTarget{.query = QuerySpec{.collectionPath = "gyms"}}, shown.handler());
    ASSERT_TRUE(waitUntil([&] { return shown.documents().size() == 1; }, 10000));

    ASSERT_EQ(emulator->restart(), QString());  // with nothing stored
    writer->commit({set("gyms/c", 3)});
    EXPECT_TRUE(waitUntil([&] { return shown.documents() == std::map<QString, std::int64_t>{{"gyms/c", 3}}; }, 30000));
    EXPECT_FALSE(shown.unavailable());
}

}  // namespace
}  // namespace palvo::test
