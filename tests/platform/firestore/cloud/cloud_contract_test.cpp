// The contract suite on the cloud back end, against Google's database emulator on loopback: one
// emulator for the program, a project of its own for each test.
#include "tests/platform/firestore/firestore_contract.h"

#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/module_loader/module_loader.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"

#include <mutex>

namespace palvo::test {
namespace {

// GoogleTest takes ownership of the environment and hands the same pointer back, so nothing here
// may delete it. Registration happens during static initialisation, while the environment's SetUp
// runs later, once, before the first test. Ask it for its state only from inside a test.
FirestoreEmulator* const emulator =
    static_cast<FirestoreEmulator*>(::testing::AddGlobalTestEnvironment(new FirestoreEmulator));

// GTEST_SKIP expands to a bare return, which compiles only in a void function, so emulatorBackend,
// which returns a pointer, has to call it through this one.
void skipWithoutEmulator() { GTEST_SKIP() << emulator->unavailableReason().toStdString(); }

// Loaded as a cloud deployment loads it: the module beside the store's library.
std::shared_ptr<Backend> emulatorBackend(const QString&) {
    // The skip marks the current test but leaves only the helper, so the null goes on to the
    // caller, which must not use it.
    if (!emulator->running()) {
        skipWithoutEmulator();
        return nullptr;
    }
    // The cast is unchecked: the exported symbol must have exactly the CloudBackendFactory
    // signature.
    const auto create = reinterpret_cast<CloudBackendFactory>(moduleEntry(
        reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    // Each call takes a new project, so two backends made here don't share documents.
    const CloudBackendOptions options{.projectId = emulator->freshProject(), .host = emulator->host(), .plainText = true};
    std::shared_ptr<CloudBackend> backend(create(&options));
    backend->setIdToken("owner");  // the emulator's administrator
    return backend;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cloud, FirestoreContract, ::testing::Values(BackendFactory{"Emulator", emulatorBackend}),
                         [](const auto& info) { return info.param.name; });

}  // namespace palvo::test

namespace palvo::test {
namespace {

// Holds one project per test and lets every client of that test open it, which is how two clients
// come to see each other's writes.
class CloudOnEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        if (!emulator->running()) GTEST_SKIP() << emulator->unavailableReason().toStdString();
        project = emulator->freshProject();
    }
    // TearDown runs even when SetUp skipped, hence the second check: without an emulator there is
    // no project to wipe.
    void TearDown() override {
        if (emulator->running()) emulator->wipe(project);
    }
    std::shared_ptr<Backend> client() {
        const auto create = reinterpret_cast<CloudBackendFactory>(moduleEntry(
            reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
        const CloudBackendOptions options{.projectId = project, .host = emulator->host(), .plainText = true};
        std::shared_ptr<CloudBackend> backend(create(&options));
        backend->setIdToken("owner");
        return backend;
    }
    QString project;
};

// What a watch is for: another desk's write reaches this one without it asking.
TEST_F(CloudOnEmulator, AWatchHearsAnotherClientsWritesAndDeletes) {
    auto here = client(), there = client();
    std::mutex m;
    std::vector<WatchEvent> events;
    // The lock is there because events may arrive on another thread while the test reads the
    // vector.
    const auto id = here->watch(WatchTarget{.query = QuerySpec{.collectionPath = "members"}}, [&](WatchEvent e) {
        std::lock_guard lock(m);
        events.push_back(std::move(e));
    });
    // Takes m itself, so calling it with m held would deadlock.
    auto count = [&] {
        std::lock_guard lock(m);
        return events.size();
    };
    // Each step waits for its event before the next write. The opening snapshot, the set and the
    // delete thus stay separate, as events 0, 1 and 2.
    ASSERT_TRUE(waitUntil([&] { return count() == 1; }));
    there->commit({Write{.kind = Write::Kind::Set, .path = "members/m1", .data = ValueMap{{"name", "Ana"}}}});
    ASSERT_TRUE(waitUntil([&] { return count() == 2; }));
    there->commit({Write{.kind = Write::Kind::Delete, .path = "members/m1"}});
    ASSERT_TRUE(waitUntil([&] { return count() == 3; }));
    // Unwatch comes before the lock, so a callback still running can get m and finish.
    here->unwatch(id);
    std::lock_guard lock(m);
    EXPECT_TRUE(events[0].reset && events[0].documents.empty());
    ASSERT_EQ(events[1].documents.size(), 1u);
    EXPECT_TRUE(events[1].documents[0].data == ValueMap({{"name", "Ana"}}));
    EXPECT_EQ(events[2].removed, QStringList({"members/m1"}));
}

// A transaction's read-only document is checked by an update of no field: it must change nothing.
TEST_F(CloudOnEmulator, ACheckOfADocumentReadChangesNothingAndFailsOnceItChanged) {
    auto backend = client();
    backend->commit({Write{.kind = Write::Kind::Set, .path = "a/1", .data = ValueMap{{"n", 1}}}});
    const auto read = backend->getDocuments({"a/1", "a/absent"});
    ASSERT_TRUE(read[0].has_value());
    EXPECT_FALSE(read[1].has_value());
    // One check expects the update time just read, the other, with nullopt, expects no document. A
    // failed check would throw and fail the test.
    backend->commit({Write{.kind = Write::Kind::Verify, .path = "a/1", .precondition = Precondition{read[0]->updateTime}},
                     Write{.kind = Write::Kind::Verify, .path = "a/absent", .precondition = Precondition{std::nullopt}}});
    const auto after = backend->getDocuments({"a/1", "a/absent"});
    // Equal data alone would not reveal a rewrite of the same value; the unchanged update time
    // does.
    EXPECT_EQ(after[0]->updateTime, read[0]->updateTime);
    EXPECT_TRUE(after[0]->data == ValueMap({{"n", 1}}));
    EXPECT_FALSE(after[1].has_value());

    // These writes break both checks: a/1 gets a newer update time, and a/absent now exists.
    backend->commit({Write{.kind = Write::Kind::Set, .path = "a/1", .data = ValueMap{{"n", 2}}}});
    backend->commit({Write{.kind = Write::Kind::Set, .path = "a/absent", .data = ValueMap{{"n", 2}}}});
    for (const auto& check : {Write{.kind = Write::Kind::Verify, .path = "a/1", .precondition = Precondition{read[0]->updateTime}},
                              Write{.kind = Write::Kind::Verify, .path = "a/absent", .precondition = Precondition{std::nullopt}}}) {
        try {
            // Committed one at a time, so that each check has to fail by itself.
            backend->commit({check});
            ADD_FAILURE() << check.path.toStdString();
        } catch (const FirestoreError& e) {
            EXPECT_EQ(e.code(), FirestoreError::Code::Aborted) << e.what();
        }
    }
}

}  // namespace
}  // namespace palvo::test
