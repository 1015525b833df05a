// The cloud back end against a scripted server: what the emulator never does (deletes and removes on
// a stream, existence filters, resuming with only the changes, failures in the middle of a stream,
// expired tokens), and the mapping of values both ways.
#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "platform/firestore/cloud/listen_stream.h"
#include "platform/firestore/cloud/proto_values.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"
#include "tests/platform/firestore/cloud/fake_firestore_server.h"
#include "tests/platform/firestore/cloud/loopback_proxy.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace palvo::test {
namespace {

using namespace std::chrono_literals;
using Code = FirestoreError::Code;

const QString kDatabase = "projects/p/databases/(default)";
std::string nameOf(const QString& path) { return cloud::documentName(kDatabase, path); }

v1::Document document(const QString& path, const ValueMap& data, std::int64_t updated) {
    v1::Document d;
    d.set_name(nameOf(path));
    for (const auto& [key, value] : data) cloud::toProto(value, &(*d.mutable_fields())[key.toStdString()]);
    d.mutable_update_time()->set_seconds(updated);
    return d;
}

// Events of one watch, as they arrive on the back end's thread.
class Events {
public:
    WatchHandler handler() {
        return [this](WatchEvent e) {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(e));
            changed_.notify_all();
        };
    }
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return events_.size();
    }
    WatchEvent at(std::size_t i) {
        std::lock_guard lock(mutex_);
        return events_.at(i);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<WatchEvent> events_;
};

QStringList pathsOf(const WatchEvent& e) {
    QStringList out;
    for (const auto& d : e.documents) out << d.path;
    out.sort();
    return out;
}

class CloudBackendOnScriptedServer : public ::testing::Test {
protected:
    void SetUp() override {
        const CloudBackendOptions options{.projectId = "p", .host = server.host(), .plainText = true};
        backend.reset(palvo_cloud_backend_create(&options));
    }

    // Opens a watch on collection c and brings it to its first event with `documents`; returns the
    // target id the back end chose.
    int startWatch(Events& events, const std::vector<v1::Document>& documents, const std::string& resumeToken) {
        backend->watch(WatchTarget{.query = QuerySpec{.collectionPath = "c"}}, events.handler());
        EXPECT_TRUE(server.waitForStream(0, 1));
        const auto request = server.stream(0).requests.at(0);
        EXPECT_TRUE(request.has_add_target());
        const int target = request.add_target().target_id();
        server.send(targetChange(v1::TargetChange::ADD, {target}));
        for (const auto& d : documents) server.send(documentChange(d, {target}));
        server.send(targetChange(v1::TargetChange::CURRENT, {target}, resumeToken));
        server.send(globalSnapshot(resumeToken));
        EXPECT_TRUE(events.waitFor(1));
        return target;
    }

    FakeFirestoreServer server;
    std::unique_ptr<CloudBackend> backend;
};

TEST_F(CloudBackendOnScriptedServer, AWatchHearsDeletesAndRemovesOnlyAtConsistentPoints) {
    Events events;
    const int t = startWatch(events, {document("c/a", {{"n", 1}}, 1), document("c/b", {{"n", 2}}, 1)}, "r1");
    const auto first = events.at(0);
    EXPECT_TRUE(first.reset);
    EXPECT_EQ(pathsOf(first), QStringList({"c/a", "c/b"}));
    EXPECT_TRUE(first.documents.front().data == ValueMap({{"n", 1}}));

    const auto request = server.stream(0);
    EXPECT_EQ(request.requests[0].database(), kDatabase.toStdString());
    EXPECT_EQ(request.requests[0].add_target().query().parent(), kDatabase.toStdString() + "/documents");
    EXPECT_EQ(request.resourcePrefix, kDatabase.toStdString());
    EXPECT_EQ(request.requestParams, "database=projects%2Fp%2Fdatabases%2F%28default%29");

    server.send(documentDelete(nameOf("c/a"), {t}));
    server.send(documentRemove(nameOf("c/b"), {t}));
    server.send(documentChange(document("c/c", {{"n", 3}}, 2), {t}));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(events.size(), 1u) << "an event before the stream was consistent";
    server.send(globalSnapshot("r2"));
    ASSERT_TRUE(events.waitFor(2));
    const auto second = events.at(1);
    EXPECT_FALSE(second.reset);
    EXPECT_EQ(pathsOf(second), QStringList({"c/c"}));
    EXPECT_EQ(second.removed, QStringList({"c/a", "c/b"}));
}

TEST_F(CloudBackendOnScriptedServer, AnExistenceFilterThatDisagreesReadsTheTargetAgain) {
    Events events;
    const int t = startWatch(events, {document("c/a", {{"n", 1}}, 1), document("c/b", {{"n", 2}}, 1)}, "r1");
    server.send(existenceFilter(t, 2));  // agrees: nothing to do
    server.send(existenceFilter(t, 1));  // a removal never arrived
    ASSERT_TRUE(server.waitForStream(0, 3));
    const auto requests = server.stream(0).requests;
    EXPECT_EQ(requests[1].remove_target(), t);
    ASSERT_TRUE(requests[2].has_add_target());
    const int again = requests[2].add_target().target_id();
    EXPECT_NE(again, t);
    EXPECT_TRUE(requests[2].add_target().resume_token().empty()) << "the whole target is read again";

    server.send(targetChange(v1::TargetChange::ADD, {again}));
    server.send(documentChange(document("c/b", {{"n", 2}}, 1), {again}));
    server.send(targetChange(v1::TargetChange::CURRENT, {again}, "r2"));
    server.send(globalSnapshot("r2"));
    ASSERT_TRUE(events.waitFor(2));
    EXPECT_TRUE(events.at(1).documents.empty());
    EXPECT_EQ(events.at(1).removed, QStringList({"c/a"}));
}

TEST_F(CloudBackendOnScriptedServer, AfterAnOutageTheWatchResumesWithItsTokenAndHearsOnlyTheChanges) {
    std::mutex m;
    std::vector<bool> reachability;
    backend->setReachabilityHandler([&](bool up) {
        std::lock_guard lock(m);
        reachability.push_back(up);
    });
    Events events;
    startWatch(events, {document("c/a", {{"n", 1}}, 1)}, "r1");

    // The stream breaks, and the one opened at once fails as well: an outage.
    server.endStream(14, "connection reset");  // UNAVAILABLE
    ASSERT_TRUE(server.waitForStream(1, 1));
    server.endStream(14, "connection refused");
    ASSERT_TRUE(events.waitFor(2));
    ASSERT_TRUE(events.at(1).error.has_value());
    EXPECT_EQ(events.at(1).error->code(), Code::Unavailable);

    ASSERT_TRUE(server.waitForStream(2, 1));
    const auto add = server.stream(2).requests.at(0).add_target();
    EXPECT_EQ(add.resume_token(), "r1");
    EXPECT_EQ(add.query().structured_query().from(0).collection_id(), "c");
    server.send(targetChange(v1::TargetChange::ADD, {add.target_id()}));
    server.send(documentChange(document("c/b", {{"n", 2}}, 2), {add.target_id()}));
    server.send(targetChange(v1::TargetChange::CURRENT, {add.target_id()}, "r2"));
    server.send(globalSnapshot("r2"));
    ASSERT_TRUE(events.waitFor(3));
    const auto resumed = events.at(2);
    EXPECT_FALSE(resumed.reset);
    EXPECT_FALSE(resumed.error.has_value());
    EXPECT_EQ(pathsOf(resumed), QStringList({"c/b"}));
    std::lock_guard lock(m);
    EXPECT_EQ(reachability, std::vector<bool>({true, false, true}));
}

TEST_F(CloudBackendOnScriptedServer, AStreamTheDatabaseClosesAndThatAnswersAgainIsNoOutage) {
    Events events;
    startWatch(events, {document("c/a", {{"n", 1}}, 1)}, "r1");
    server.endStream(14, "max connection age");
    ASSERT_TRUE(server.waitForStream(1, 1));
    const int target = server.stream(1).requests.at(0).add_target().target_id();
    server.send(targetChange(v1::TargetChange::ADD, {target}));
    server.send(targetChange(v1::TargetChange::CURRENT, {target}, "r2"));
    server.send(globalSnapshot("r2"));
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(CloudBackendOnScriptedServer, ARefusedTokenIsRenewedOnceAndEveryTokenChangeReopensTheStream) {
    std::atomic<int> renewals = 0;
    backend->setIdToken("t1");
    backend->setTokenRefresher([&] {
        ++renewals;
        backend->setIdToken("t2");
    });
    Events events;
    startWatch(events, {document("c/a", {{"n", 1}}, 1)}, "r1");
    EXPECT_EQ(server.stream(0).token, "t1");

    server.endStream(16, "token expired");  // UNAUTHENTICATED
    ASSERT_TRUE(server.waitForStream(1, 1));
    EXPECT_EQ(server.stream(1).token, "t2");
    EXPECT_EQ(server.stream(1).requests[0].add_target().resume_token(), "r1");
    EXPECT_EQ(renewals, 1);
    int target = server.stream(1).requests[0].add_target().target_id();
    server.send(targetChange(v1::TargetChange::CURRENT, {target}, "r2"));
    server.send(globalSnapshot("r2"));
    std::this_thread::sleep_for(100ms);

    backend->setIdToken("t3");  // signed in again: the stream follows, where it was
    ASSERT_TRUE(server.waitForStream(2, 1));
    EXPECT_EQ(server.stream(2).token, "t3");
    EXPECT_EQ(server.stream(2).requests[0].add_target().resume_token(), "r2");
    EXPECT_EQ(events.size(), 1u) << "nothing changed, and a renewal is no outage";
}

TEST_F(CloudBackendOnScriptedServer, AnExpiredTokenIsRenewedOnceAndTheWriteSentOnceMore) {
    server.refuseToken("expired");
    backend->setIdToken("expired");
    int renewals = 0;
    QString next = "fresh";
    backend->setTokenRefresher([&] {
        ++renewals;
        backend->setIdToken(next);
    });
    const std::vector<Write> writes{Write{.kind = Write::Kind::Set, .path = "a/1", .data = ValueMap{{"x", 1}}}};
    backend->commit(writes);
    auto commits = server.commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0].token, "expired");
    EXPECT_EQ(commits[1].token, "fresh");
    EXPECT_EQ(renewals, 1);

    // A renewal that brings no new token ends the write as refused, without another try.
    server.refuseToken("fresh");
    try {
        backend->commit(writes);
        ADD_FAILURE() << "the refused write succeeded";
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), Code::Unauthenticated);
    }
    EXPECT_EQ(server.commits().size(), 3u);
    EXPECT_EQ(renewals, 2);
}

TEST_F(CloudBackendOnScriptedServer, AWriteWhoseAnswerWasLostIsNotSentAgain) {
    const std::vector<Write> writes{Write{.kind = Write::Kind::Update, .path = "a/1", .data = WriteData{{"n", FieldValue::increment(1)}}}};
    struct Case {
        int status;
        Code expected;
        bool checked;  // a transaction's write, with the update time it read
    };
    // A write sent whose answer was lost may have been applied: it is reported as such, never as failed.
    const std::vector<Case> cases{{14, Code::MaybeSaved, false},        {4, Code::MaybeSaved, false},
                                  {14, Code::MaybeSaved, true},         {1, Code::MaybeSaved, false},
                                  {9, Code::FailedPrecondition, false}, {9, Code::Aborted, true},
                                  {7, Code::PermissionDenied, false},   {8, Code::ResourceExhausted, false}};
    std::size_t sent = 0;
    for (const auto& c : cases) {
        auto w = writes;
        if (c.checked) w[0].precondition = Precondition{Timestamp{5, 0}};
        server.failCommits({c.status});
        try {
            backend->commit(w);
            ADD_FAILURE() << c.status;
        } catch (const FirestoreError& e) {
            EXPECT_EQ(e.code(), c.expected) << c.status;
            if (c.expected == Code::MaybeSaved) {
                EXPECT_NE(std::string(e.what()).find("may have been saved"), std::string::npos);
            }
        }
        EXPECT_EQ(server.commits().size(), ++sent) << c.status;
    }
    const auto request = server.commits().back().request;
    ASSERT_EQ(request.writes_size(), 1);
    EXPECT_EQ(request.writes(0).update_transforms(0).field_path(), "n");
    EXPECT_TRUE(request.writes(0).current_document().exists()) << "an update needs the document";
}

// An update demands the document; a transaction's read adds the update time it saw, and an update of
// a document read as absent can never hold, so it is not sent as a create.
TEST_F(CloudBackendOnScriptedServer, AnUpdateKeepsItsDemandForTheDocumentBesideTheReadsPrecondition) {
    Write update{.kind = Write::Kind::Update, .path = "a/1", .data = WriteData{{"n", 1}}, .precondition = Precondition{Timestamp{5, 7}}};
    backend->commit({update});
    ASSERT_EQ(server.commits().size(), 1u);
    const auto request = server.commits().back().request;
    ASSERT_EQ(request.writes_size(), 1);
    EXPECT_EQ(request.writes(0).current_document().update_time().seconds(), 5) << "an update time implies existence";

    update.precondition = Precondition{};
    try {
        backend->commit({update});
        ADD_FAILURE() << "an update of an absent document was sent";
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), Code::NotFound);
    }
    EXPECT_EQ(server.commits().size(), 1u);

    // Read as present and deleted before the commit: a conflict; the next run reads it absent and
    // fails without sending anything.
    server.putDocument(document("a/1", {{"n", 1}}, 2));
    Firestore db{std::shared_ptr<Backend>(std::move(backend))};
    const auto a1 = db.doc("a/1");
    int runs = 0;
    server.failCommits({9});
    try {
        await(db.runTransaction([&](Transaction& t) -> QCoro::Task<void> {
            if (++runs == 2) server.removeDocument(nameOf("a/1"));
            auto a = co_await t.get(a1);
            t.update(a1, WriteData{{"n", a.exists() ? 2 : 0}});
        }));
        ADD_FAILURE() << "the update of a deleted document passed";
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), Code::NotFound) << e.what();
    }
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(server.commits().size(), 2u) << "the second run sent nothing";
    EXPECT_EQ(server.commits().back().request.writes(0).current_document().update_time().seconds(), 2);
}

TEST_F(CloudBackendOnScriptedServer, ATransactionWhoseCommitOutcomeIsUnknownIsNotRunAgain) {
    server.putDocument(document("a/1", {{"n", 1}}, 2));
    Firestore db{std::shared_ptr<Backend>(std::move(backend))};
    const auto a1 = db.doc("a/1");
    const QString n = QStringLiteral("n");
    int runs = 0;
    server.failCommits({4});
    try {
        await(db.runTransaction([&](Transaction& t) -> QCoro::Task<void> {
            ++runs;
            auto a = co_await t.get(a1);
            t.update(a1, WriteData{{n, a.get(n).toInt() + 1}});
        }));
        ADD_FAILURE() << "the lost commit passed";
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), Code::MaybeSaved);
    }
    EXPECT_EQ(runs, 1) << "running it again could apply it twice";
    EXPECT_EQ(server.commits().size(), 1u);
}

// A value of a type the console has none for (a reference) neither ends a watch or a read nor is lost
// when the console writes the document back.
TEST_F(CloudBackendOnScriptedServer, AValueOfAnUnknownTypeEndsNothingAndIsWrittenBackUnchanged) {
    Events events;
    const int t = startWatch(events, {}, "r1");
    v1::Document d = document("c/a", {{"n", 1}}, 2);
    (*d.mutable_fields())["owner"].set_reference_value(nameOf("users/u"));
    (*d.mutable_fields())["list"].mutable_array_value()->add_values()->set_reference_value(nameOf("users/v"));
    server.send(documentChange(d, {t}));
    server.send(globalSnapshot("r2"));
    ASSERT_TRUE(events.waitFor(2));
    EXPECT_FALSE(events.at(1).error.has_value());
    EXPECT_EQ(pathsOf(events.at(1)), QStringList({"c/a"}));
    server.send(documentChange(document("c/b", {{"n", 2}}, 3), {t}));
    server.send(globalSnapshot("r3"));
    ASSERT_TRUE(events.waitFor(3)) << "later documents still come";
    EXPECT_EQ(pathsOf(events.at(2)), QStringList({"c/b"}));

    server.putDocument(d);
    ASSERT_EQ(backend->runQuery(QuerySpec{.collectionPath = "c"}).size(), 1u);
    const auto read = backend->getDocument("c/a");
    ASSERT_TRUE(read.has_value());
    ValueMap written = *read;
    written.set("n", 5);
    backend->commit({Write{.kind = Write::Kind::Set, .path = "c/a", .data = written}});
    const auto fields = server.commits().back().request.writes(0).update().fields();
    EXPECT_EQ(fields.at("owner").reference_value(), nameOf("users/u"));
    EXPECT_EQ(fields.at("list").array_value().values(0).reference_value(), nameOf("users/v"));
    EXPECT_EQ(fields.at("n").integer_value(), 5);
}

// Calls run side by side: a read is not held behind a write that hangs, while writes keep their
// order, and destroying the back end ends what is in flight.
TEST_F(CloudBackendOnScriptedServer, CallsRunSideBySideWritesInOrderAndTheEndCancelsThem) {
    server.putDocument(document("a/1", {{"n", 1}}, 2));
    server.holdCommits();
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::exception_ptr> writeErrors;
    std::optional<ValueMap> readBack;
    const auto write = [](int n) { return std::vector<Write>{Write{.kind = Write::Kind::Set, .path = "a/2", .data = ValueMap{{"n", n}}}}; };
    const auto done = [&](std::exception_ptr error) {
        std::lock_guard lock(mutex);
        writeErrors.push_back(error);
        changed.notify_all();
    };
    backend->commitAsync(write(1), {}, done);
    backend->commitAsync(write(2), {}, done);
    backend->execute([&] {
        auto data = backend->getDocument("a/1");
        std::lock_guard lock(mutex);
        readBack = std::move(data);
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return readBack.has_value(); })) << "the read waited for the write";
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(server.commits().size(), 1u) << "the second write waits for the first";

    server.releaseCommits();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return writeErrors.size() == 2; }));
    }
    EXPECT_FALSE(writeErrors[0] || writeErrors[1]);
    ASSERT_EQ(server.commits().size(), 2u);
    EXPECT_EQ(server.commits()[1].request.writes(0).update().fields().at("n").integer_value(), 2);

    server.holdCommits();
    backend->commitAsync(write(3), {}, done);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 100 && server.commits().size() < 3; ++i) std::this_thread::sleep_for(20ms);
        return server.commits().size() == 3;
    }());
    const auto start = std::chrono::steady_clock::now();
    backend.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the end waited for the write";
    std::lock_guard lock(mutex);
    ASSERT_EQ(writeErrors.size(), 3u);
    try {
        std::rethrow_exception(writeErrors[2]);
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), Code::MaybeSaved) << e.what();
    } catch (...) {
        ADD_FAILURE();
    }
}

// While the database hangs, a write in flight waits for it (no ping ends its connection), and lands
// once it answers again, sent once.
TEST_F(CloudBackendOnScriptedServer, AWriteWaitsForADatabaseThatHangsAndLandsOnce) {
    LoopbackProxy proxy(server.host().section(':', 1).toInt());
    const CloudBackendOptions options{.projectId = "p", .host = proxy.host(), .plainText = true};
    std::unique_ptr<CloudBackend> hung(palvo_cloud_backend_create(&options));
    const std::vector<Write> writes{Write{.kind = Write::Kind::Set, .path = "a/1", .data = ValueMap{{"x", 1}}}};
    hung->commit(writes);
    proxy.hang(true);
    std::atomic<bool> finished = false;
    std::exception_ptr error;
    std::thread writer([&] {
        try {
            hung->commit(writes);
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    });
    std::this_thread::sleep_for(12s);
    EXPECT_FALSE(finished) << "the write was given up while the database hung";
    proxy.hang(false);
    writer.join();
    EXPECT_FALSE(error);
    EXPECT_EQ(server.commits().size(), 2u);
}

std::unique_ptr<CloudBackend> backendOn(const QString& host, cloud::CallDeadlines deadlines) {
    return std::make_unique<cloud::CloudFirestoreBackend>(
        kDatabase, cloud::makeGrpcFirestoreRpc({.target = host.toStdString(), .plainText = true, .database = kDatabase.toStdString()}),
        deadlines);
}

std::vector<Write> setN(int n) { return {Write{.kind = Write::Kind::Set, .path = "a/1", .data = ValueMap{{"n", n}}}}; }

// The answers to calls, in the order they come, with when.
class Answers {
public:
    using Clock = std::chrono::steady_clock;
    void add(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        answers_.push_back({error, Clock::now()});
        changed_.notify_all();
    }
    std::function<void(std::exception_ptr)> done() {
        return [this](std::exception_ptr error) { add(error); };
    }
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return answers_.size() >= count; });
    }
    // The error's code; nullopt for none.
    std::optional<Code> code(std::size_t i) {
        std::lock_guard lock(mutex_);
        if (!answers_.at(i).first) return std::nullopt;
        try {
            std::rethrow_exception(answers_.at(i).first);
        } catch (const FirestoreError& e) {
            return e.code();
        } catch (...) {
            return Code::Internal;
        }
    }
    Clock::time_point at(std::size_t i) {
        std::lock_guard lock(mutex_);
        return answers_.at(i).second;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::exception_ptr, Clock::time_point>> answers_;
};

// A port on this machine on which nothing listens.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A write that could not reach the database was never sent: it is refused plainly, not reported as
// one that may have been saved, whether its time ran out or the back end was destroyed meanwhile.
TEST(CloudBackendWithoutDatabase, AWriteNeverSentIsUnavailableNotMaybeSaved) {
    const QString host = QString("127.0.0.1:%1").arg(closedPort());
    auto backend = backendOn(host, {.read = 1s, .write = 1s});
    try {
        backend->commit(setN(1));
        ADD_FAILURE() << "a write to a closed port passed";
    } catch (const FirestoreError& e) {
        EXPECT_EQ(e.code(), Code::Unavailable) << e.what();
    }

    auto waiting = backendOn(host, {.read = 60s, .write = 60s});
    Answers answers;
    waiting->commitAsync(setN(2), {}, answers.done());
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    waiting.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the end waited for the write";
    ASSERT_TRUE(answers.waitFor(1, 0s));
    EXPECT_EQ(answers.code(0), Code::Unavailable);
}

// Calls that wait for their turn behind calls that hang spend their own time meanwhile: each is
// answered by its deadline counted from when it was asked for, not a deadline later for each call
// ahead of it (writes go one at a time; reads take at most 32 threads).
TEST_F(CloudBackendOnScriptedServer, ACallsTimeCountsFromWhenItWasAskedFor) {
    LoopbackProxy proxy(server.host().section(':', 1).toInt());
    constexpr auto kDeadline = 4s, kLeeway = 3s;
    auto hung = backendOn(proxy.host(), {.read = kDeadline, .write = kDeadline});
    hung->commit(setN(0));
    proxy.hang(true);
    Answers writes, reads;
    std::vector<Answers::Clock::time_point> asked;
    for (int i = 1; i <= 3; ++i) {
        asked.push_back(Answers::Clock::now());
        hung->commitAsync(setN(i), {}, writes.done());
        std::this_thread::sleep_for(500ms);
    }
    const auto readsAsked = Answers::Clock::now();
    constexpr std::size_t kReads = 40;
    for (std::size_t i = 0; i < kReads; ++i) {
        hung->execute([&] {
            try {
                hung->getDocument("a/1");
                reads.add(nullptr);
            } catch (...) {
                reads.add(std::current_exception());
            }
        });
    }
    ASSERT_TRUE(writes.waitFor(3, 60s));
    ASSERT_TRUE(reads.waitFor(kReads, 60s));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LT(writes.at(i) - asked[i], kDeadline + kLeeway) << "write " << i + 1;
        EXPECT_TRUE(writes.code(i) == Code::MaybeSaved || writes.code(i) == Code::Unavailable) << "write " << i + 1;
    }
    EXPECT_EQ(writes.code(0), Code::MaybeSaved) << "the first was sent";
    EXPECT_LT(reads.at(kReads - 1) - readsAsked, kDeadline + kLeeway);
    proxy.hang(false);
}

TEST_F(CloudBackendOnScriptedServer, AfterAnOutageADocumentsWatchHearsTheDocumentNotItsAbsence) {
    Events events;
    backend->watch(WatchTarget{.documentPath = "g/gym"}, events.handler());
    ASSERT_TRUE(server.waitForStream(0, 1));
    int target = server.stream(0).requests.at(0).add_target().target_id();
    server.send(documentChange(document("g/gym", {{"code", "A1"}}, 1), {target}));
    server.send(targetChange(v1::TargetChange::CURRENT, {target}, "r1"));
    server.send(globalSnapshot("r1"));
    ASSERT_TRUE(events.waitFor(1));

    server.endStream(14, "connection reset");
    ASSERT_TRUE(server.waitForStream(1, 1));
    server.endStream(14, "connection refused");
    ASSERT_TRUE(events.waitFor(2));  // the new stream failed too: an outage
    ASSERT_TRUE(events.at(1).error.has_value());
    ASSERT_TRUE(server.waitForStream(2, 1));
    target = server.stream(2).requests.at(0).add_target().target_id();
    server.send(targetChange(v1::TargetChange::CURRENT, {target}, "r2"));  // nothing changed meanwhile
    server.send(globalSnapshot("r2"));
    ASSERT_TRUE(events.waitFor(3));
    const auto back = events.at(2);
    EXPECT_FALSE(back.error.has_value());
    ASSERT_EQ(back.documents.size(), 1u) << "an event without the document says that it does not exist";
    EXPECT_TRUE(back.documents[0].data == ValueMap({{"code", "A1"}}));
}

// The console in use has a silent stream asked for an answer within seconds: while a call of it waits
// for its answer, and after its user acted.
TEST_F(CloudBackendOnScriptedServer, AWaitingCallOrTheUsersActivityHasASilentStreamAskedSoon) {
    Events events;
    startWatch(events, {}, "r1");
    const auto askedFor = [&](std::size_t requests) {
        if (!server.waitForStream(0, requests, 20s)) return false;
        const auto request = server.stream(0).requests.at(requests - 1);
        return request.has_add_target() && request.add_target().target_id() % 2 == 1;
    };

    server.holdCommits();
    std::thread writer([&] { backend->commit({Write{.kind = Write::Kind::Set, .path = "a/1", .data = ValueMap{{"x", 1}}}}); });
    EXPECT_TRUE(askedFor(2)) << "a call waiting for its answer";
    server.releaseCommits();
    writer.join();
    server.send(targetChange(v1::TargetChange::CURRENT, {server.stream(0).requests.at(1).add_target().target_id()}));
    ASSERT_TRUE(server.waitForStream(0, 3));  // the answered question's target is removed

    backend->noteUserActivity();
    EXPECT_TRUE(askedFor(4)) << "the user acted";
}

// Removing a watch waits for nobody else's handler: one that is busy delays only its own watch.
TEST_F(CloudBackendOnScriptedServer, RemovingAWatchDoesNotWaitForAnotherWatchsHandler) {
    std::mutex m;
    std::condition_variable cv;
    bool busy = false, release = false;
    const auto slow = backend->watch(WatchTarget{.documentPath = "s/slow"}, [&](WatchEvent) {
        std::unique_lock lock(m);
        busy = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    Events events;
    const auto other = backend->watch(WatchTarget{.documentPath = "s/other"}, events.handler());
    ASSERT_TRUE(server.waitForStream(0, 2));
    for (const auto& r : server.stream(0).requests) server.send(targetChange(v1::TargetChange::CURRENT, {r.add_target().target_id()}, "r1"));
    server.send(globalSnapshot("r1"));
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return busy; }));
    }
    std::atomic<bool> removed = false;
    std::thread remover([&] {
        backend->unwatch(other);
        removed = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!removed && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(removed) << "unwatch waited for another watch's handler";
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    remover.join();
    backend->unwatch(slow);
}

// A stream refused again and again waits longer each time before opening again; once the database
// answers another call, it opens at once.
TEST_F(CloudBackendOnScriptedServer, AStreamWaitingToOpenAgainOpensWhenACallIsAnswered) {
    Events events;
    backend->watch(WatchTarget{.query = QuerySpec{.collectionPath = "c"}}, events.handler());
    // Pauses of 0.25, 0.5, 1, 2 and 4 s; the next is 8 s.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(server.waitForStream(i, 1, 20s)) << i;
        server.endStream(14, "unavailable");
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(backend->getDocument("a/1").has_value());
    EXPECT_TRUE(server.waitForStream(6, 1, 4s)) << "the stream waited out its pause";
}

// Answers every call at once: a read of a document under "up" finds it missing, any other read is late.
class InstantRpc : public cloud::FirestoreRpc {
public:
    cloud::RpcStatus commit(const std::string&, const v1::CommitRequest&, v1::CommitResponse*, cloud::Deadline) override { return {}; }
    cloud::RpcStatus batchGetDocuments(const std::string&, const v1::BatchGetDocumentsRequest& request,
                                       std::vector<v1::BatchGetDocumentsResponse>* out, cloud::Deadline) override {
        if (request.documents(0) != nameOf("up/a")) return {cloud::RpcCode::DeadlineExceeded, "late"};
        out->emplace_back().set_missing(request.documents(0));
        return {};
    }
    cloud::RpcStatus runQuery(const std::string&, const v1::RunQueryRequest&, std::vector<v1::RunQueryResponse>*, cloud::Deadline) override {
        return {};
    }
    std::unique_ptr<cloud::ListenCall> listen(const std::string&) override { return nullptr; }  // no watch is made
};

// Threads that see the database answer and fail side by side: whatever the order in which they tell
// the owner, what it last hears is the state as it stands.
TEST(CloudBackendReachability, TheOwnerLastHearsTheStateAsItStands) {
    int wrong = 0;
    for (int round = 0; round < 40; ++round) {
        cloud::CloudFirestoreBackend backend(kDatabase, std::make_unique<InstantRpc>());
        std::mutex mutex;
        std::optional<bool> heard;
        backend.setReachabilityHandler([&](bool reachable) {
            std::this_thread::sleep_for(1ms);
            std::lock_guard lock(mutex);
            heard = reachable;
        });
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 20; ++i) {  // the last read is answered
                    try {
                        backend.getDocument(i % 2 ? "up/a" : "down/a");
                    } catch (const FirestoreError&) {
                    }
                }
            });
        }
        for (auto& t : threads) t.join();
        std::lock_guard lock(mutex);
        if (heard != true) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "rounds that ended with the database out of reach while it answers";
}

// The Listen stream on its own, with a channel to the scripted server and a seam in between that
// records how the stream is used and can make it misbehave as a real connection does.
class SeamCall : public cloud::ListenCall {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<std::thread::id> writers;
        int writing = 0;
        bool overlapped = false;     // two writes at once, or a write beside finish()
        bool writeAfterFinish = false;
        bool stuck = false;          // writes block, as on a connection whose peer stopped reading
        bool misreadNext = false;    // the next message read is taken as one that did not parse
        int finishes = 0;
        bool holdListen = false;     // listen() waits, as a connection slow to make a call
        int listening = 0;           // callers inside listen() now
        std::set<SeamCall*> calls;   // alive now
    };
    SeamCall(std::unique_ptr<cloud::ListenCall> call, std::shared_ptr<Shared> shared) : call_(std::move(call)), s_(std::move(shared)) {
        std::lock_guard lock(s_->mutex);
        s_->calls.insert(this);
    }
    ~SeamCall() override {
        std::lock_guard lock(s_->mutex);
        s_->calls.erase(this);
    }

    bool write(const v1::ListenRequest& request) override {
        {
            std::unique_lock lock(s_->mutex);
            s_->writers.insert(std::this_thread::get_id());
            if (finishing_) s_->writeAfterFinish = true;
            if (++s_->writing > 1) s_->overlapped = true;
            s_->changed.wait(lock, [&] { return !s_->stuck || cancelled_; });
        }
        const bool ok = cancelled_ ? false : call_->write(request);
        std::lock_guard lock(s_->mutex);
        --s_->writing;
        return ok;
    }
    bool read(v1::ListenResponse* response) override {
        const bool ok = call_->read(response);
        std::lock_guard lock(s_->mutex);
        if (ok && s_->misreadNext) {
            s_->misreadNext = false;
            return false;
        }
        return ok;
    }
    void cancel() override {
        {
            std::lock_guard lock(s_->mutex);
            cancelled_ = true;
        }
        s_->changed.notify_all();
        call_->cancel();
    }
    cloud::RpcStatus finish() override {
        {
            std::lock_guard lock(s_->mutex);
            finishing_ = true;
            ++s_->finishes;
            if (s_->writing > 0) s_->overlapped = true;
        }
        return call_->finish();
    }

private:
    std::unique_ptr<cloud::ListenCall> call_;
    std::shared_ptr<Shared> s_;
    bool cancelled_ = false;   // under s_->mutex
    bool finishing_ = false;   // under s_->mutex
};

class SeamRpc : public cloud::FirestoreRpc {
public:
    SeamRpc(const QString& host, std::shared_ptr<SeamCall::Shared> shared)
        : rpc_(cloud::makeGrpcFirestoreRpc({.target = host.toStdString(), .plainText = true, .database = kDatabase.toStdString()})),
          shared_(std::move(shared)) {}
    cloud::RpcStatus commit(const std::string& t, const v1::CommitRequest& r, v1::CommitResponse* out, cloud::Deadline d) override {
        return rpc_->commit(t, r, out, d);
    }
    cloud::RpcStatus batchGetDocuments(const std::string& t, const v1::BatchGetDocumentsRequest& r,
                                       std::vector<v1::BatchGetDocumentsResponse>* out, cloud::Deadline d) override {
        return rpc_->batchGetDocuments(t, r, out, d);
    }
    cloud::RpcStatus runQuery(const std::string& t, const v1::RunQueryRequest& r, std::vector<v1::RunQueryResponse>* out,
                              cloud::Deadline d) override {
        return rpc_->runQuery(t, r, out, d);
    }
    std::unique_ptr<cloud::ListenCall> listen(const std::string& token) override {
        {
            std::unique_lock lock(shared_->mutex);
            ++shared_->listening;
            shared_->changed.notify_all();
            shared_->changed.wait(lock, [&] { return !shared_->holdListen; });
            --shared_->listening;
        }
        return std::make_unique<SeamCall>(rpc_->listen(token), shared_);
    }
    bool awaitListenConnection(cloud::Deadline until) override { return rpc_->awaitListenConnection(until); }

private:
    std::unique_ptr<cloud::FirestoreRpc> rpc_;
    std::shared_ptr<SeamCall::Shared> shared_;
};

class ListenStreamOnScriptedServer : public ::testing::Test {
protected:
    std::unique_ptr<cloud::ListenStream> open(cloud::ListenTiming timing = {}) {
        return std::make_unique<cloud::ListenStream>(
            rpc, kDatabase,
            cloud::ListenHooks{.token = [] { return std::string(); },
                               .refused = [](const std::string&) {},
                               .reachable = [this](bool up) {
                                   std::lock_guard lock(m);
                                   reachability.push_back(up);
                               }},
            timing);
    }
    // Answers the add requests of stream `index` from `from` on with their targets and `documents`.
    void answer(int index, std::size_t from, const std::vector<v1::Document>& documents, const std::string& token,
                FakeFirestoreServer* on = nullptr) {
        FakeFirestoreServer& to = on ? *on : server;
        const auto requests = to.stream(index).requests;
        for (std::size_t i = from; i < requests.size(); ++i) {
            if (!requests[i].has_add_target()) continue;
            const int target = requests[i].add_target().target_id();
            to.send(targetChange(v1::TargetChange::ADD, {target}));
            for (const auto& d : documents) to.send(documentChange(d, {target}));
            to.send(targetChange(v1::TargetChange::CURRENT, {target}, token));
        }
        to.send(globalSnapshot(token));
    }

    FakeFirestoreServer server;
    std::shared_ptr<SeamCall::Shared> seam = std::make_shared<SeamCall::Shared>();
    SeamRpc rpc{server.host(), seam};
    std::mutex m;
    std::vector<bool> reachability;
};

// Target changes come from any thread, the caller's and the stream's own; one thread writes them, and
// neither add() nor remove() waits for a write that the connection does not take.
TEST_F(ListenStreamOnScriptedServer, OneThreadWritesAndAddOrRemoveNeverWaitForTheNetwork) {
    auto stream = open();
    Events a;
    stream->add(WatchTarget{.query = QuerySpec{.collectionPath = "c"}}, a.handler());
    ASSERT_TRUE(server.waitForStream(0, 1));
    answer(0, 0, {document("c/a", {{"n", 1}}, 1)}, "r1");
    ASSERT_TRUE(a.waitFor(1));

    {
        std::lock_guard lock(seam->mutex);
        seam->stuck = true;
    }
    std::atomic<bool> returned = false;
    std::thread caller([&] {
        Events b;
        const auto id = stream->add(WatchTarget{.documentPath = "d/x"}, b.handler());
        stream->remove(id);
        returned = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!returned && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(returned) << "add or remove waited for the connection";
    {
        std::lock_guard lock(seam->mutex);
        seam->stuck = false;
    }
    seam->changed.notify_all();
    caller.join();
    ASSERT_TRUE(server.waitForStream(0, 3));
    const auto requests = server.stream(0).requests;
    EXPECT_TRUE(requests[1].add_target().has_documents());
    EXPECT_EQ(requests[2].remove_target(), requests[1].add_target().target_id());
    stream.reset();
    std::lock_guard lock(seam->mutex);
    EXPECT_EQ(seam->writers.size(), 1u) << "targets were written from more than one thread";
    EXPECT_FALSE(seam->overlapped);
    EXPECT_FALSE(seam->writeAfterFinish);
}

// A response that does not parse ends the read while the server's side of the stream stays open: the
// stream is cancelled, not waited on, and a new one resumes where the watch was.
TEST_F(ListenStreamOnScriptedServer, AMisreadResponseCancelsTheStreamAndANewOneResumes) {
    auto stream = open();
    Events events;
    stream->add(WatchTarget{.query = QuerySpec{.collectionPath = "c"}}, events.handler());
    ASSERT_TRUE(server.waitForStream(0, 1));
    answer(0, 0, {document("c/a", {{"n", 1}}, 1)}, "r1");
    ASSERT_TRUE(events.waitFor(1));
    {
        std::lock_guard lock(seam->mutex);
        seam->misreadNext = true;
    }
    server.send(documentChange(document("c/b", {{"n", 2}}, 2), {server.stream(0).requests[0].add_target().target_id()}));
    ASSERT_TRUE(server.waitForStream(1, 1)) << "the stream was waited on after the failed read";
    EXPECT_EQ(server.stream(1).requests[0].add_target().resume_token(), "r1");
    EXPECT_TRUE(waitUntil([&] { return !server.stream(0).open; }));
    answer(1, 0, {document("c/b", {{"n", 2}}, 2)}, "r2");
    ASSERT_TRUE(events.waitFor(2));
    EXPECT_FALSE(events.at(1).error.has_value());
    EXPECT_EQ(pathsOf(events.at(1)), QStringList({"c/b"}));
}

// A database that stops answering without closing anything: every watch hears of it, and the watches
// come back up to date once it answers again.
TEST_F(ListenStreamOnScriptedServer, ASilentStreamReachesEveryWatchAsUnavailableAndRecovers) {
    auto stream = open(cloud::ListenTiming{.quiet = 300ms, .idle = 300ms, .answer = 400ms});
    Events query, doc;
    stream->add(WatchTarget{.query = QuerySpec{.collectionPath = "c"}}, query.handler());
    stream->add(WatchTarget{.documentPath = "g/gym"}, doc.handler());
    ASSERT_TRUE(server.waitForStream(0, 2));
    answer(0, 0, {}, "r1");
    ASSERT_TRUE(query.waitFor(1));
    ASSERT_TRUE(doc.waitFor(1));

    // The server reads on but answers nothing, the probe included.
    ASSERT_TRUE(server.waitForStream(0, 3));
    const auto probe = server.stream(0).requests[2].add_target();
    EXPECT_EQ(probe.target_id() % 2, 1) << "a probe's id is never a watch's";
    ASSERT_EQ(probe.documents().documents_size(), 1);
    for (auto* events : {&query, &doc}) {
        ASSERT_TRUE(events->waitFor(2));
        ASSERT_TRUE(events->at(1).error.has_value());
        EXPECT_EQ(events->at(1).error->code(), Code::Unavailable);
    }
    EXPECT_TRUE(waitUntil([&] { return !server.stream(0).open; })) << "the silent stream was left open";

    // Streams opened while the database is silent are given up in turn; the one open when it answers
    // again brings the watches up to date, resuming where they were.
    ASSERT_TRUE(waitUntil([&] { return server.streamCount() > 1; }));
    bool back = false;
    for (int attempt = 0; attempt < 5 && !back; ++attempt) {
        const int fresh = server.streamCount() - 1;
        ASSERT_TRUE(server.waitForStream(fresh, 2));
        for (const auto& r : server.stream(fresh).requests) {
            if (r.has_add_target() && r.add_target().target_id() % 2 == 0) {
                EXPECT_EQ(r.add_target().resume_token(), "r1");
            }
        }
        answer(fresh, 0, {document("c/n", {{"n", 1}}, 3)}, "r2");
        back = query.waitFor(3, 1s);
    }
    ASSERT_TRUE(back);
    EXPECT_FALSE(query.at(2).error.has_value());
    EXPECT_EQ(pathsOf(query.at(2)), QStringList({"c/n"}));
    ASSERT_TRUE(doc.waitFor(3));
    EXPECT_FALSE(doc.at(2).error.has_value());
    stream.reset();
    std::lock_guard lock(m);
    // (The scripted server answers no probe: the stream goes silent again afterwards.)
    reachability.erase(std::unique(reachability.begin(), reachability.end()), reachability.end());
    ASSERT_GE(reachability.size(), 3u);
    EXPECT_EQ(std::vector<bool>(reachability.begin(), reachability.begin() + 3), std::vector<bool>({true, false, true}));
}

// A new stream's first answer may be slow (a server just started, a loaded machine): it is no outage
// until it has taken as long as a read may. A database that stops answering after it is heard of as
// soon as ever.
TEST_F(ListenStreamOnScriptedServer, ASlowFirstAnswerIsNoOutageAndAHangAfterItIsHeardSoon) {
    auto stream = open(cloud::ListenTiming{.quiet = 300ms, .idle = 300ms, .answer = 400ms, .firstAnswer = 60s});
    Events events;
    stream->add(WatchTarget{.query = QuerySpec{.collectionPath = "c"}}, events.handler());
    ASSERT_TRUE(server.waitForStream(0, 1));
    // Later than a question and its answer would take.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(server.streamCount(), 1) << "the stream was given up before its first answer";
    answer(0, 0, {document("c/a", {{"n", 1}}, 1)}, "r1");
    ASSERT_TRUE(events.waitFor(1));
    EXPECT_FALSE(events.at(0).error.has_value()) << "a slow first answer was taken for an outage";
    EXPECT_EQ(pathsOf(events.at(0)), QStringList({"c/a"}));

    const auto silentFrom = std::chrono::steady_clock::now();
    ASSERT_TRUE(events.waitFor(2, 60s));
    ASSERT_TRUE(events.at(1).error.has_value());
    EXPECT_EQ(events.at(1).error->code(), Code::Unavailable);
    EXPECT_LT(std::chrono::steady_clock::now() - silentFrom, 30s) << "a hang after the first answer waited as long as a first answer may";
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(m);
        return reachability.size() >= 2;
    }));
    stream.reset();
    std::lock_guard lock(m);
    EXPECT_EQ(reachability, std::vector<bool>({true, false}));
}

// A database that takes the targets and then stops before it brings the watches up to date (the
// emulator does so now and then after a restart, having reset a resumed target) leaves them out of
// date until the stream is given up: a silence of a first answer's length does, asked about or not.
TEST_F(ListenStreamOnScriptedServer, AStreamThatStopsBeforeItsWatchesAreUpToDateIsGivenUp) {
    auto stream = open(cloud::ListenTiming{.quiet = 1h, .idle = 1h, .answer = 1h, .firstAnswer = 1s});
    Events events;
    stream->add(WatchTarget{.query = QuerySpec{.collectionPath = "c"}}, events.handler());
    ASSERT_TRUE(server.waitForStream(0, 1));
    const int target = server.stream(0).requests[0].add_target().target_id();
    server.send(targetChange(v1::TargetChange::ADD, {target}));
    server.send(targetChange(v1::TargetChange::RESET, {target}));
    ASSERT_TRUE(server.waitForStream(1, 1, 60s)) << "the stream that stopped was kept";
    answer(1, 0, {document("c/a", {{"n", 1}}, 1)}, "r1");
    ASSERT_TRUE(waitUntil([&] { return events.size() > 0 && !events.at(events.size() - 1).error; }));
    EXPECT_EQ(pathsOf(events.at(events.size() - 1)), QStringList({"c/a"}));
    stream.reset();
}

// Each question to a silent stream is a read that the project pays for: a console left alone is not
// asked soon, not even after a call that was answered at once; one in use is, and hears of a database
// that does not answer.
TEST_F(ListenStreamOnScriptedServer, ASilentStreamIsAskedSoonOnlyWhileTheConsoleIsInUse) {
    struct Case {
        const char* use;
        bool call;  // else the user acted
    };
    for (const Case& c : {Case{"a call waits for its answer", true}, Case{"the user acted", false}}) {
        SCOPED_TRACE(c.use);
        // A server of its own: streams of the case before may still be ending on the fixture's.
        FakeFirestoreServer own;
        SeamRpc ownRpc(own.host(), std::make_shared<SeamCall::Shared>());
        auto stream = std::make_unique<cloud::ListenStream>(
            ownRpc, kDatabase,
            cloud::ListenHooks{.token = [] { return std::string(); }, .refused = [](const std::string&) {}, .reachable = [](bool) {}},
            // Room to answer the first targets on a loaded machine.
            cloud::ListenTiming{.quiet = 300ms, .answer = 3s});
        Events events;
        stream->add(WatchTarget{.documentPath = "g/gym"}, events.handler());
        ASSERT_TRUE(own.waitForStream(0, 1));
        answer(0, 0, {}, "r1", &own);
        ASSERT_TRUE(events.waitFor(1));
        { cloud::ListenStream::CallWaiting answeredAtOnce(*stream); }
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(own.stream(0).requests.size(), 1u) << "a console left alone was asked soon";

        std::optional<cloud::ListenStream::CallWaiting> waiting;
        if (c.call) waiting.emplace(*stream);
        else stream->userActed();
        ASSERT_TRUE(own.waitForStream(0, 2));
        const auto probe = own.stream(0).requests[1].add_target();
        EXPECT_EQ(probe.target_id() % 2, 1);
        ASSERT_TRUE(events.waitFor(2, 20s)) << "a database that does not answer went unheard";
        ASSERT_TRUE(events.at(1).error.has_value());
        EXPECT_EQ(events.at(1).error->code(), Code::Unavailable);
        waiting.reset();
        stream.reset();
    }
}

// Destroying the stream ends it at any point of its life: the destructor returns at once, whatever
// the reader is doing just then. `unblock` frees a reader that the stream left waiting, so that a
// failed run still ends.
bool destroyedAtOnce(std::unique_ptr<cloud::ListenStream>& stream, const std::function<void()>& unblock) {
    std::atomic<bool> done = false;
    std::thread destroyer([&] {
        stream.reset();
        done = true;
    });
    const bool atOnce = waitUntil([&] { return bool(done); });
    if (!atOnce) unblock();
    destroyer.join();
    return atOnce;
}

TEST_F(ListenStreamOnScriptedServer, DestroyingTheStreamReturnsWhileItsCallIsBeingMade) {
    auto stream = open();
    {
        std::lock_guard lock(seam->mutex);
        seam->holdListen = true;
    }
    Events events;
    stream->add(WatchTarget{.documentPath = "g/gym"}, events.handler());
    {
        std::unique_lock lock(seam->mutex);
        ASSERT_TRUE(seam->changed.wait_for(lock, 10s, [&] { return seam->listening == 1; }));
    }
    // The call is made once the destructor has begun.
    std::thread release([&] {
        std::this_thread::sleep_for(300ms);
        {
            std::lock_guard lock(seam->mutex);
            seam->holdListen = false;
        }
        seam->changed.notify_all();
    });
    EXPECT_TRUE(destroyedAtOnce(stream, [&] {
        std::set<SeamCall*> calls;
        {
            std::lock_guard lock(seam->mutex);
            calls = seam->calls;
        }
        for (auto* call : calls) call->cancel();
    })) << "the destructor waited on a call that never started";
    release.join();
}

TEST_F(ListenStreamOnScriptedServer, DestroyingTheStreamReturnsRightAfterAReadFailedOnAnOpenStream) {
    auto stream = open();
    Events events;
    stream->add(WatchTarget{.query = QuerySpec{.collectionPath = "c"}}, events.handler());
    ASSERT_TRUE(server.waitForStream(0, 1));
    answer(0, 0, {}, "r1");
    ASSERT_TRUE(events.waitFor(1));
    {
        std::lock_guard lock(seam->mutex);
        seam->misreadNext = true;
    }
    server.send(globalSnapshot("r2"));
    // The reader waits for the stream's end, which the server keeps open.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(seam->mutex);
        return seam->finishes == 1;
    }));
    EXPECT_TRUE(destroyedAtOnce(stream, [&] { server.endStream(14, "test over"); }))
        << "the destructor waited on a stream whose reading had ended";
}

TEST(CloudValues, EveryTypeMapsBothWaysLosslessly) {
    const ValueMap data{{"null", Value()},
                        {"flag", true},
                        {"big", std::numeric_limits<std::int64_t>::min()},
                        {"real", 45.0},
                        {"text", "Grüße ✓"},
                        {"blob", Value::bytes(QByteArray("\0\1\xff", 3))},
                        {"when", Timestamp{-1, 999999999}},
                        {"where", GeoPoint{46.77, -23.59}},
                        {"list", ValueArray{1, "a", ValueArray{}, ValueMap{}}},
                        {"map", ValueMap{{"b", 1}, {"a", ValueMap{{"c", Value()}}}}}};
    v1::Value proto;
    cloud::toProto(Value(data), &proto);
    const Value back = cloud::fromProto(proto, "d");
    EXPECT_TRUE(back == Value(data)) << toDebugString(back).toStdString();
    EXPECT_TRUE(back.toMap().find("real")->isDouble());
    EXPECT_TRUE(back.toMap().find("big")->isInt());
    EXPECT_EQ(back.toMap().keys(), QStringList({"big", "blob", "flag", "list", "map", "null", "real", "text", "when", "where"}))
        << "the database keeps no key order; the store gives byte order";
}

TEST(CloudValues, ValuesOfTypesTheStoreHasNoneForComeBackUnchanged) {
    std::vector<v1::Value> foreign(3);
    foreign[0].set_reference_value(nameOf("users/u"));
    (*foreign[1].mutable_map_value()->mutable_fields())["r"].set_reference_value(nameOf("a/b"));
    // foreign[2]: a value of no type the client knows
    for (const auto& value : foreign) {
        v1::Value back;
        cloud::toProto(cloud::fromProto(value, "d"), &back);
        EXPECT_EQ(back.SerializeAsString(), value.SerializeAsString()) << value.DebugString();
    }
    v1::Value plain;
    cloud::toProto(Value::bytes(QByteArray("\0\xffpalvo", 7)), &plain);
    EXPECT_EQ(plain.bytes_value(), std::string("\0\xffpalvo", 7)) << "other bytes stay bytes";
}

// A reference another client wrote sorts where the database sorts it: after bytes, before geo points,
// segment by segment.
TEST(CloudValues, AReferenceSortsWhereTheDatabaseSortsIt) {
    const auto reference = [](const QString& path) {
        v1::Value value;
        value.set_reference_value(nameOf(path));
        return cloud::fromProto(value, "d");
    };
    const std::vector<Value> ordered{Value::bytes("\xff\xff"), reference("c/p-longer"), reference("c/q"), reference("c/q/d/a"),
                                     reference("c-x/a"),        reference("c0/a"),       Value(GeoPoint{-90, -180})};
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        EXPECT_EQ(firestore::compareValues(ordered[i], ordered[i]), 0) << i;
        for (std::size_t j = i + 1; j < ordered.size(); ++j) {
            EXPECT_LT(firestore::compareValues(ordered[i], ordered[j]), 0) << i << " before " << j;
            EXPECT_GT(firestore::compareValues(ordered[j], ordered[i]), 0) << j << " after " << i;
        }
    }
}

TEST(CloudValues, FieldPathsAreQuotedWhereTheDatabaseAsks) {
    EXPECT_EQ(cloud::encodeFieldPath({"a", "b_1"}), "a.b_1");
    EXPECT_EQ(cloud::encodeFieldPath({"1a", "with space", "x.y", "back`tick", "back\\slash"}),
              "`1a`.`with space`.`x.y`.`back\\`tick`.`back\\\\slash`");
}

}  // namespace
}  // namespace palvo::test
