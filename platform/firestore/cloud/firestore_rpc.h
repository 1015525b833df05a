#pragma once

// The calls of the database's v1 service that the back end makes, behind an interface without gRPC's
// headers: each source that includes them takes tens of seconds to compile, so only
// grpc_firestore_rpc.cpp does.

#include "google/firestore/v1/firestore.pb.h"
#include "platform/firestore/firestore_error.h"

#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace palvo::cloud {

namespace v1 = google::firestore::v1;

// gRPC's status codes, as numbers, so that callers need not include gRPC.
enum class RpcCode {
    Ok = 0, Cancelled = 1, Unknown = 2, InvalidArgument = 3, DeadlineExceeded = 4, NotFound = 5,
    AlreadyExists = 6, PermissionDenied = 7, ResourceExhausted = 8, FailedPrecondition = 9, Aborted = 10,
    OutOfRange = 11, Unimplemented = 12, Internal = 13, Unavailable = 14, DataLoss = 15, Unauthenticated = 16,
};

struct RpcStatus {
    RpcCode code = RpcCode::Ok;
    std::string message;
    // False when the call never left this machine: no connection came up before its deadline, or the
    // calls were ended first. The database knows nothing of it.
    bool sent = true;
    bool ok() const { return code == RpcCode::Ok; }
};

// When a call is given up, from when its caller asked for it: a call that waited for its turn has
// that much less time.
using Deadline = std::chrono::steady_clock::time_point;

// The store's error for a failed call.
FirestoreError errorOf(const RpcStatus& status);
// Whether a failure may pass when the call is made again: the network broke, the answer was late, or
// the server was busy. A write that failed so may still have been applied.
bool isTransient(RpcCode code);
// Whether a write that failed so may yet have been applied: it was sent, and its answer was lost.
bool outcomeUnknown(const RpcStatus& status);

// One Listen stream. read() blocks; cancel() from any thread makes it return false.
class ListenCall {
public:
    virtual ~ListenCall() = default;
    virtual bool write(const v1::ListenRequest& request) = 0;  // false: the stream is gone
    virtual bool read(v1::ListenResponse* response) = 0;       // false: the stream ended; see finish()
    virtual void cancel() = 0;
    virtual RpcStatus finish() = 0;                            // after read() returned false
};

struct RpcSettings {
    std::string target;          // "host:port"
    bool plainText = false;      // loopback only; else TLS with the system's roots
    std::string database;        // "projects/P/databases/D"
};

// Every call carries the ID token given (empty: none) and the database's routing headers. A unary
// call waits for a connection until its deadline; one that got none is answered Unavailable, not sent.
class FirestoreRpc {
public:
    virtual ~FirestoreRpc() = default;
    virtual RpcStatus commit(const std::string& token, const v1::CommitRequest& request, v1::CommitResponse* response,
                             Deadline deadline) = 0;
    virtual RpcStatus batchGetDocuments(const std::string& token, const v1::BatchGetDocumentsRequest& request,
                                        std::vector<v1::BatchGetDocumentsResponse>* responses, Deadline deadline) = 0;
    virtual RpcStatus runQuery(const std::string& token, const v1::RunQueryRequest& request,
                               std::vector<v1::RunQueryResponse>* responses, Deadline deadline) = 0;
    virtual std::unique_ptr<ListenCall> listen(const std::string& token) = 0;
    // Waits until the Listen stream's connection to the database is up, or until `until`, and says
    // whether it is: asks for one when there is none, and moves it on meanwhile (while no call is in
    // flight nothing else does, and an attempt would wait for gRPC's poll of last resort, seconds
    // apart). Until now: whether it is up now.
    virtual bool awaitListenConnection(Deadline until) {
        std::this_thread::sleep_until(until);
        return false;
    }
    // Ends the unary calls in flight, and every later one at once, with Cancelled.
    virtual void cancelCalls() {}
};

std::unique_ptr<FirestoreRpc> makeGrpcFirestoreRpc(const RpcSettings& settings);

}  // namespace palvo::cloud
