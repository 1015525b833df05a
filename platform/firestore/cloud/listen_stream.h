#pragma once

// One Listen stream carrying every watch of a back end. The database streams changes per target and
// marks the points at which all of them are consistent; a watch hears of its changes only at such a
// point, as the difference from what it heard before. Each watch keeps the resume token of the last
// point it heard, so that after a reconnect the database sends only what changed since.

#include "platform/firestore/backend.h"
#include "platform/firestore/cloud/firestore_rpc.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace palvo::cloud {

struct ListenHooks {
    std::function<std::string()> token;                       // the ID token to open the stream with
    std::function<void(const std::string& refused)> refused;  // the database refused that token
    std::function<void(bool reachable)> reachable;
};

class ListenStream {
public:
    ListenStream(FirestoreRpc& rpc, QString database, ListenHooks hooks);
    ~ListenStream();  // no handler runs after it returns
    ListenStream(const ListenStream&) = delete;
    ListenStream& operator=(const ListenStream&) = delete;

    // A query that has no result (see hasNoResult) is not sent: answerLocal gives it its one event.
    std::uint64_t add(const WatchTarget& target, WatchHandler handler);
    void answerLocal(std::uint64_t id);
    void remove(std::uint64_t id);
    // Opens the stream again at once, every watch resuming where it was (the token changed).
    void restart();

private:
    struct Watch;
    using Events = std::vector<std::pair<std::shared_ptr<Watch>, WatchEvent>>;

    void run();
    bool needsStream() const;  // under mutex_
    // Opens the stream and reads it until it ends; returns how it ended and whether the database answered.
    RpcStatus session(const std::string& token, bool& answered);
    void handle(const v1::ListenResponse& response, Events& events, std::vector<v1::ListenRequest>& requests);
    void consistentPoint(const std::string& resumeToken, Events& events);
    std::vector<std::shared_ptr<Watch>> watchesOf(const google::protobuf::RepeatedField<int>& targetIds);
    v1::ListenRequest addRequest(Watch& watch);
    void endWatch(const std::shared_ptr<Watch>& watch, FirestoreError error, Events& events);
    void reportOutage(Events& events);
    void deliver(Events events);
    void write(const std::vector<v1::ListenRequest>& requests);

    FirestoreRpc& rpc_;
    const QString database_;
    const ListenHooks hooks_;

    std::mutex mutex_;  // everything below
    std::condition_variable wake_;
    std::map<std::uint64_t, std::shared_ptr<Watch>> watches_;
    std::map<int, std::shared_ptr<Watch>> byTarget_;
    std::shared_ptr<ListenCall> call_;
    std::uint64_t nextId_ = 1;
    int nextTargetId_ = 2;
    bool stopping_ = false;
    bool restarting_ = false;  // the stream was closed on purpose: reopen without a pause or an error
    bool unheardOutage_ = false;  // the stream broke after answering; the watches have not heard of it
    bool sessionEnded_ = false;
    std::condition_variable answeredOrEnded_;
    std::thread thread_;

    // Held while a handler runs: remove() waits for it, except when a handler removes itself.
    std::recursive_mutex delivering_;
};

}  // namespace palvo::cloud
