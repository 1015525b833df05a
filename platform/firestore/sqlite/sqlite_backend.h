#pragma once

// The embedded back end: one SQLite file (WAL mode) in the application's data directory, or an
// in-memory database for tests. Only the host, the local services and tests include this header.
// Every field is indexed (index_entries.h) and queries run as SQL over those entries. The store works
// on a thread of its own (execute); its synchronous calls may also be made from any thread.

#include "platform/firestore/backend.h"
#include "platform/firestore/sqlite/query_plan.h"
#include "platform/firestore/sqlite/watch_set.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;
class QThread;
class QObject;

namespace palvo {

class SqliteBackend : public Backend {
public:
    // Opens or creates the store file; any number of processes may create a new store together. A
    // non-database file, or an empty one that is not our own creation, throws FirestoreError(DataLoss);
    // a SQLite file of another program throws FailedPrecondition. The file is never reset or changed in those cases. A store of an older
    // schema is migrated. The full integrity check runs afterwards on the store's thread (damage()).
    static std::shared_ptr<SqliteBackend> open(const QString& filePath);
    static std::shared_ptr<SqliteBackend> openInMemory();
    // <application data directory>/firestore.sqlite
    static QString defaultPath();

    ~SqliteBackend() override;

    // How often another process's writes are looked for besides the file watcher (file-backed
    // stores only; default 1 s).
    void setPollInterval(int milliseconds);
    const QString& filePath() const { return path_; }
    // Empty while the file is sound (or not yet checked); else what is wrong and what to do. A damaged
    // store refuses every write with FirestoreError(DataLoss).
    QString damage() const;
    // Blocks until the integrity check has run.
    void waitForIntegrityCheck();

    std::optional<ValueMap> getDocument(const QString& path) override;
    std::vector<std::optional<StoredDocument>> getDocuments(const QStringList& paths) override;
    std::vector<StoredDocument> listCollection(const QString& collectionPath) override;
    std::vector<StoredDocument> runQuery(const QuerySpec& query) override;
    void commit(const std::vector<Write>& writes) override;
    void commitAt(const std::vector<Write>& writes, Timestamp now) override;
    // Watches are served on the store's thread from this store's commits and other processes' writes.
    std::uint64_t watch(const WatchTarget& target, WatchHandler handler) override;
    void unwatch(std::uint64_t id) override;
    // Commits waiting on the store's thread when it becomes free go into one transaction and one fsync.
    void commitAsync(std::vector<Write> writes, Timestamp now, std::function<void(std::exception_ptr)> done) override;
    void execute(std::function<void()> job) override;

    // Folds the write-ahead log back into the store file and empties it, so that the next process to
    // open the store need not read it all again. Returns false when another connection's read keeps
    // part of the log in use; that part is folded back by a later checkpoint.
    bool checkpoint();

    // Checks for writes of other processes now (the poll timer and the file watcher call this);
    // true when some were found.
    bool pollExternalChanges();

private:
    SqliteBackend();
    void initialise(const QString& filePath, bool inMemory);
    void createOrMigrateSchema();
    void startThreads(bool watchFiles);
    void checkIntegrity();
    sqlite3_stmt* prepare(const char* sql);
    sqlite3_stmt* cached(const QByteArray& sql);
    [[noreturn]] void fail(const QString& what, int rc) const;
    void exec(const char* sql);
    std::int64_t queryInt(const char* sql);
    // With `undecodable` given, a row that cannot be decoded reads as no document and sets it.
    std::optional<StoredDocument> readDocument(const QString& path, bool* undecodable = nullptr);
    std::optional<Timestamp> readUpdateTime(const QString& path);
    // The rows' documents; one that cannot be decoded is left out and logged, so that it does not
    // take its collection's queries and listeners down with it.
    std::vector<StoredDocument> readRows(sqlite3_stmt* stmt, const QString& what, int* leftOut = nullptr);
    void noteUnreadable(const QString& path, const FirestoreError& error);
    std::vector<StoredDocument> queryLocked(const QuerySpec& query);
    sqlite3_stmt* bound(const firestore::QueryPlan& plan);
    std::int64_t countRows(const firestore::QueryPlan& plan);
    firestore::TargetReading readTarget(const WatchTarget& target);
    void writeEntries(const QString& path, const std::optional<ValueMap>& before, const std::optional<ValueMap>& after);
    std::int64_t dataVersion();
    bool collectExternalChanges();
    // Queues a change for the watches (the store is locked) and has the store's thread serve them.
    void report(firestore::StoreChange change);
    void serveWatches();

    mutable std::mutex mutex_;  // guards the connection and everything below
    sqlite3* db_ = nullptr;
    QString path_;
    bool inMemory_ = false;
    QHash<QByteArray, sqlite3_stmt*> statements_;
    std::int64_t lastDataVersion_ = 0;
    std::int64_t lastChange_ = 0;  // the last change-log entry this store has reported
    QString damage_;
    QSet<QString> unreadable_;  // documents left out of results, logged once each
    std::uint64_t changeSeq_ = 0;  // the changes reported to the watches so far
    std::vector<firestore::StoreChange> pendingChanges_;
    bool serving_ = false;      // a serveWatches job is queued
    bool retryWatches_ = false; // a target could not be read: the next poll tries again
    std::unique_ptr<firestore::WatchSet> watches_;

    // The store's thread: runs the jobs of execute() one at a time, in order.
    struct QueuedCommit {
        std::vector<Write> writes;
        Timestamp now;
        std::function<void(std::exception_ptr)> done;
    };
    struct Job {  // one of the two
        std::function<void()> run;
        std::unique_ptr<QueuedCommit> commit;
    };
    // What one commit wrote: its change for the watches and its entries in the change log.
    struct Applied {
        firestore::StoreChange change;
        std::int64_t firstChange = 0, lastChange = 0;
    };
    // Commits each group of writes on its own (a failed one leaves the others) in one transaction;
    // returns the error of each, null where it landed.
    std::vector<std::exception_ptr> commitGroup(std::vector<QueuedCommit>& group);
    Applied applyWrites(const std::vector<Write>& writes, Timestamp now);
    void runJobs();
    std::thread jobThread_;
    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    // Looks for other processes' writes: the poll timer and the file watcher live on it.
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;
    // The full check reads the whole file over a connection of its own, so neither the store's jobs
    // nor the first frame wait for it.
    std::thread integrityThread_;
    std::mutex integrityMutex_;
    std::condition_variable integrityWake_;
    sqlite3* integrityDb_ = nullptr;  // while the check runs; interrupted when the store closes
    bool closing_ = false;
    bool checkNow_ = false;  // someone waits for the result: no delay
};

}  // namespace palvo
