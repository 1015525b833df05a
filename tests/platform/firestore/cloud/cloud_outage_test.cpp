// The cloud back end's watches through the faults of a real database server, on Google's emulator: a
// server that freezes with its connections open, and one killed and started again with nothing stored.
// An emulator of this program's own, since the faults would disturb any other test beside them.
#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/firestore/cloud/firestore_rpc.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"
#include "tests/platform/firestore/cloud/watch_recorder.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace palvo::test {
namespace {

using namespace std::chrono_literals;

FirestoreEmulator* const emulator =
    static_cast<FirestoreEmulator*>(::testing::AddGlobalTestEnvironment(new FirestoreEmulator));

// gRPC's poll of last resort (every five seconds) is off in this program, before gRPC starts: the
// back end must move its connections on itself while it waits for them, with no other call of the
// process in flight.
const bool noLastResortPoll = setenv("GRPC_CLIENT_CHANNEL_BACKUP_POLL_INTERVAL_MS", "0", 1) == 0;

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

// A Listen stream waiting to open again asks for its connection and waits for it, with nothing else
// of the process calling the database (this one looks at the database first, as the stream does).
TEST_F(CloudOutage, TheListenConnectionComesUpWhileOnlyItIsWaitedFor) {
    ASSERT_TRUE(noLastResortPoll);
    const auto rpc = cloud::makeGrpcFirestoreRpc(
        {.target = emulator->host().toStdString(), .plainText = true, .database = "projects/" + project.toStdString() + "/databases/(default)"});
    EXPECT_TRUE(rpc->awaitListenConnection(cloud::Deadline::clock::now() + 120s)) << "the connection never came up";
}

// The waits below only tell a watch that is stuck from a slow machine; how soon a watch hears of an
// outage and recovers is measured by bench/cloud_faults_bench.
TEST_F(CloudOutage, AFrozenDatabaseReachesTheWatchesAndTheyRecoverWhenItWakes) {
    auto listener = client(), writer = client();
    writer->commit({set("gyms/a", 1)});
    WatchRecorder shown;
    listener->watch(WatchTarget{.query = QuerySpec{.collectionPath = "gyms"}}, shown.handler());
    ASSERT_TRUE(waitUntil([&] { return shown.shown().size() == 1; }));

    // A console in use: one left alone hears of the hang only within about a minute.
    listener->noteUserActivity();
    emulator->freeze();
    ASSERT_TRUE(waitUntil([&] { return shown.unavailable(); })) << "the watch heard nothing of the frozen database";
    std::this_thread::sleep_for(2s);
    emulator->thaw();
    ASSERT_TRUE(waitUntil([&] { return !shown.unavailable(); })) << "the watch was not brought up to date";
    writer->commit({set("gyms/b", 2)});
    EXPECT_TRUE(waitUntil([&] { return shown.shown() == std::map<QString, std::int64_t>{{"gyms/a", 1}, {"gyms/b", 2}}; }));
}

TEST_F(CloudOutage, AfterTheDatabaseIsKilledAndStartedAgainTheWatchShowsWhatItHolds) {
    auto listener = client(), writer = client();
    writer->commit({set("gyms/a", 1)});
    WatchRecorder shown;
    listener->watch(WatchTarget{.query = QuerySpec{.collectionPath = "gyms"}}, shown.handler());
    ASSERT_TRUE(waitUntil([&] { return shown.shown().size() == 1; }));

    ASSERT_EQ(emulator->restart(), QString());  // with nothing stored
    writer->commit({set("gyms/c", 3)});
    EXPECT_TRUE(waitUntil([&] { return shown.shown() == std::map<QString, std::int64_t>{{"gyms/c", 3}}; }));
    EXPECT_FALSE(shown.unavailable());
}

}  // namespace
}  // namespace palvo::test
