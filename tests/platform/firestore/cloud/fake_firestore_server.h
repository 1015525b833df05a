#pragma once

// A scripted server of the database's v1 service on loopback, for what the emulator never does: the
// test says what each Listen stream sends and how it ends, and what each Commit answers. Without gRPC's
// headers, like the back end's own interface.

#include "google/firestore/v1/firestore.pb.h"
#include "tests/support/test_support.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace palvo::test {

namespace v1 = google::firestore::v1;

class FakeFirestoreServer {
public:
    FakeFirestoreServer();
    ~FakeFirestoreServer();

    QString host() const;  // "127.0.0.1:port"

    // A call whose token this refuses is answered UNAUTHENTICATED at once (default: every token passes).
    void refuseToken(const std::string& token);

    // Listen streams, counted from 0 in the order the client opened them.
    struct Stream {
        std::string token;  // without "Bearer "
        std::string resourcePrefix;
        std::string requestParams;
        std::vector<v1::ListenRequest> requests;
        bool open = true;
    };
    // Waits until stream `index` exists and holds `requests` requests; false after `timeout`.
    bool waitForStream(int index, std::size_t requests, std::chrono::milliseconds timeout = std::chrono::milliseconds(test::kStuckAfterMs));
    Stream stream(int index) const;
    int streamCount() const;
    // Sends on the newest open stream.
    void send(const v1::ListenResponse& response);
    // Ends the newest open stream with this status (gRPC's code as a number).
    void endStream(int code, const std::string& message);

    // The next commits fail with these codes, one each; the rest succeed.
    void failCommits(std::vector<int> codes);
    struct CommitCall {
        std::string token;
        v1::CommitRequest request;
    };
    std::vector<CommitCall> commits() const;

    // While held, commits wait unanswered (they are still recorded); release answers them.
    void holdCommits();
    void releaseCommits();

    // Documents that BatchGetDocuments and RunQuery answer with (a query: every document directly in
    // its collection, whatever its filters); a document not put is missing.
    void putDocument(const v1::Document& document);
    void removeDocument(const std::string& name);

    struct State;  // the service and its streams, in the source

private:
    std::shared_ptr<State> state_;
};

// Messages of the Listen protocol, for scripts.
v1::ListenResponse targetChange(v1::TargetChange::TargetChangeType type, std::vector<int> targets,
                                const std::string& resumeToken = {});
// The point at which every target is consistent.
v1::ListenResponse globalSnapshot(const std::string& resumeToken = {});
v1::ListenResponse documentChange(const v1::Document& document, std::vector<int> targets, std::vector<int> removedFrom = {});
v1::ListenResponse documentDelete(const std::string& name, std::vector<int> removedFrom);
v1::ListenResponse documentRemove(const std::string& name, std::vector<int> removedFrom);
v1::ListenResponse existenceFilter(int target, int count);

}  // namespace palvo::test
