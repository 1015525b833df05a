#pragma once

// One Listen stream carrying every watch of a back end. The database streams changes per target and
// marks the points at which all of them are consistent; a watch hears of its changes only at such a
// point, as the difference from what it heard before. Each watch keeps the resume token of the last
// point it heard, so that after a reconnect the database sends only what changed since.
//
// Four threads, each with one job, so that none waits on another's work:
//   reader   opens the stream, reads it and turns what it reads into events;
//   writer   the stream's only writer: target changes from any thread are queued for it (a gRPC
//            stream takes one writer at a time, and a write may block while the connection is stuck);
//   monitor  notices a stream that stays silent: after a quiet while it asks the database for an
//            answer (a target on one document), and cancels the stream when none comes; it also
//            cancels a stream whose reading ended and that does not close at once, and gives the
//            memory of a large watch back to the system after it is removed;
//   delivery hands the events to the watches' handlers in order, one at a time.
// A caller's add() and remove() only change the state and queue a request: they never wait on the
// network, and remove() waits only for a handler of its own watch that is running just then.

#include "platform/firestore/backend.h"
#include "platform/firestore/cloud/firestore_rpc.h"

#include <QHash>
#include <chrono>
#include <condition_variable>
#include <deque>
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

// How soon a silent stream is given up: after a quiet while without a message the database is asked
// for an answer, which must come within `answer`. Each question is a read that the project pays for,
// so the while is short only when the console is in use: a call of it waits for its answer, or its
// user acted within `inUseFor`; a console left alone asks about once a minute. A new stream's first
// answer may take `firstAnswer` (a read's deadline): a server just started, or a loaded machine, is
// slow to answer the targets; so may any silence before the stream first brings its watches up to date.
struct ListenTiming {
    std::chrono::milliseconds quiet{4000};  // in use
    std::chrono::milliseconds idle{62000};  // left alone
    std::chrono::milliseconds answer{4000};
    std::chrono::milliseconds inUseFor{120000};
    std::chrono::milliseconds firstAnswer{20000};
};

class ListenStream {
public:
    ListenStream(FirestoreRpc& rpc, QString database, ListenHooks hooks, ListenTiming timing = {});
    ~ListenStream();  // no handler runs after it returns
    ListenStream(const ListenStream&) = delete;
    ListenStream& operator=(const ListenStream&) = delete;

    // A query that has no result (see hasNoResult) is not sent: answerLocal gives it its one event.
    std::uint64_t add(const WatchTarget& target, WatchHandler handler);
    void answerLocal(std::uint64_t id);
    void remove(std::uint64_t id);
    // Opens the stream again at once, every watch resuming where it was (the token changed).
    void restart();
    // The database answered another call: a stream waiting to open again opens now.
    void connectionRestored();

    // The console's use of the database, which decides how soon a silent stream is given up. A call
    // of the console waits for its answer while one of these lives (any thread):
    class CallWaiting {
    public:
        explicit CallWaiting(ListenStream& stream);
        ~CallWaiting();
        CallWaiting(const CallWaiting&) = delete;
        CallWaiting& operator=(const CallWaiting&) = delete;

    private:
        ListenStream& stream_;
    };
    // The user acted (a key, a click): the console counts as in use for a while.
    void userActed();

private:
    struct Watch;
    // One event for a watch's handler, or a change of reachability for the owner (watch null).
    struct Delivery {
        std::shared_ptr<Watch> watch;
        WatchEvent event;
        bool reachable = false;
    };
    using Clock = std::chrono::steady_clock;

    void read();
    void write();
    void monitor();
    void deliver();
    bool needsStream() const;  // under mutex_ (as every function below)
    // Opens the stream and reads it until it ends; returns how it ended and whether the database answered.
    RpcStatus session(const std::string& token, bool& answered);
    void handle(const v1::ListenResponse& response, const std::optional<StoredDocument>& parsed,
                const std::optional<FirestoreError>& unreadable);
    void consistentPoint(const std::string& resumeToken);
    std::vector<std::shared_ptr<Watch>> watchesOf(const google::protobuf::RepeatedField<int>& targetIds);
    void sendAdd(Watch& watch);
    void sendRemove(int targetId);
    void endWatch(const std::shared_ptr<Watch>& watch, FirestoreError error);
    void reportOutage();
    void queue(std::shared_ptr<Watch> watch, WatchEvent event);
    void queueReachable(bool reachable);
    bool inUse(Clock::time_point now) const;
    void noteUse(int callsChange);

    FirestoreRpc& rpc_;
    const QString database_;
    const ListenHooks hooks_;
    const ListenTiming timing_;

    std::mutex mutex_;  // everything below
    std::condition_variable wake_;  // the reader, writer and monitor look again
    std::map<std::uint64_t, std::shared_ptr<Watch>> watches_;
    std::map<int, std::shared_ptr<Watch>> byTarget_;
    std::uint64_t nextId_ = 1;
    int nextTargetId_ = 2;  // watches take even ids, probes odd ones
    int nextProbeId_ = 1;
    bool stopping_ = false;
    bool restarting_ = false;     // the stream was closed on purpose: reopen without a pause or an error
    bool retryNow_ = false;       // the pause before opening again is over

    // The stream now open (null between streams) and what its writer has still to send.
    std::shared_ptr<ListenCall> call_;
    std::deque<v1::ListenRequest> outbox_;
    std::shared_ptr<ListenCall> writing_;  // the call the writer is inside a write on
    std::condition_variable written_;
    Clock::time_point opened_;
    Clock::time_point lastHeard_;  // opened_ until the first message
    bool answered_ = false;        // this stream has sent something
    bool consistent_ = false;      // and reached a consistent point
    std::optional<Clock::time_point> probeSent_;  // waiting for an answer to it
    bool silent_ = false;  // the monitor gave this stream up
    std::shared_ptr<ListenCall> closing_;  // a stream whose reading ended, until it is closed
    Clock::time_point closeBy_;            // or cancelled

    int callsWaiting_ = 0;
    std::optional<Clock::time_point> userActed_;
    Clock::time_point inUseSince_;  // the last time the console went from left alone to in use

    std::optional<Clock::time_point> trimAt_;  // when the memory of a large watch removed is given back

    std::deque<Delivery> deliveries_;
    std::condition_variable delivered_;  // deliveries_ has more, or a handler returned
    std::shared_ptr<Watch> inHandler_;
    std::thread::id deliveryThread_;

    std::thread reader_, writer_, monitor_, delivery_;
};

}  // namespace palvo::cloud
