/*
 * Stores documents, their index entries and a change log in one SQLite database and tells watchers
 * what changed. One connection, guarded by mutex_, serves the callers, a job thread that runs
 * queued jobs and commits in order, and a watcher thread that looks for commits of other
 * processes; a further thread checks the file once over its own connection. A commit goes through
 * commitGroup and applyWrites, and its changes go through report to serveWatches on the job
 * thread. Helpers such as readDocument, queryLocked and report expect mutex_ to be held already.
 */
#include "platform/firestore/sqlite/sqlite_backend.h"

#include "platform/clock/clock.h"
#include "platform/firestore/sqlite/index_entries.h"
#include "platform/firestore/sqlite/query_plan.h"
#include "platform/firestore/sqlite/write_fault.h"
#include "platform/value/json_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <iterator>
#include <future>
#include <map>

#include <sqlite3.h>

namespace palvo {

namespace {
using Code = FirestoreError::Code;

constexpr int kApplicationId = 0x50414C56;  // "PALV"
constexpr int kIntegrityDelayMs = 1500;
// 1: documents only. 2: index entries and the change log. 3: update times. 4: entries found by id.
constexpr int kSchemaVersion = 4;
// A limited query that orders by a field its equality filter does not name starts from the filter when
// fewer documents than this match it (and at least this many are read when walking the ordering).
constexpr int kFewMatches = 2000;
// Change-log entries kept for other processes; one that falls further behind re-reads everything.
constexpr std::int64_t kChangeLogLength = 10000;

// Binds a QString as UTF-8 text; SQLite copies it.
void bindText(sqlite3_stmt* stmt, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The bytes may belong to a temporary that is gone before the statement runs, so SQLITE_TRANSIENT
// makes SQLite take its own copy.
void bindBlob(sqlite3_stmt* stmt, int index, const QByteArray& bytes) {
    sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// Copies the text at once, because SQLite's pointer ends with the next step or reset of the
// statement.
QString columnText(sqlite3_stmt* stmt, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// Returns a cached statement to its idle state on every way out, exceptions included. A statement
// left in the middle of its rows would keep its read transaction open and meet the next user half
// run. Declare it right after fetching the statement.
struct Reset {
    sqlite3_stmt* stmt;
    ~Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// Update times are kept in microseconds since the epoch, the database's precision.
std::int64_t microsOf(Timestamp t) { return t.seconds * 1'000'000 + t.nanos / 1000; }

// Division rounds towards zero, while nanos must not be negative: -1 microsecond gives 0 and -1 at
// first, and becomes second -1 with 999,999,000 nanoseconds.
Timestamp timestampOfMicros(std::int64_t micros) {
    std::int64_t seconds = micros / 1'000'000, rest = micros % 1'000'000;
    if (rest < 0) {
        rest += 1'000'000;
        --seconds;
    }
    return Timestamp{seconds, std::int32_t(rest * 1000)};
}

// Parses the JSON in place, without copying SQLite's buffer, so it must be called before the
// statement steps on. Bad JSON and JSON that is not a map both end as DataLoss, the code by which
// callers recognise a single unreadable document.
ValueMap decodeDocument(const QString& path, const char* json, int size) {
    try {
        Value value = fromJson(QByteArray::fromRawData(json, size));
        if (!value.isMap()) throw JsonError("not a map");
        return std::move(value.toMap());
    } catch (const JsonError& e) {
        throw FirestoreError(Code::DataLoss, QString("stored document %1 cannot be read: %2").arg(path, e.what()));
    }
}

// Every statement tolerates what already exists, so the same list builds a new store and adds what
// an older one lacks. The key of entries follows the way planQuery scans: fixed parent, field and
// element, then value order, then id. Changing that column order would cost queries their
// ready-made order.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS documents ("
    " path TEXT PRIMARY KEY NOT NULL,"
    " parent TEXT NOT NULL,"
    " id TEXT NOT NULL,"
    " data TEXT NOT NULL,"
    " update_time INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS documents_by_parent ON documents (parent, id)",
    // One row per field path (element 0: the whole value) and per array element (element 1).
    "CREATE TABLE IF NOT EXISTS entries ("
    " parent TEXT NOT NULL,"
    " field TEXT NOT NULL,"
    " element INTEGER NOT NULL,"
    " value BLOB NOT NULL,"
    " id TEXT NOT NULL,"
    " PRIMARY KEY (parent, field, element, value, id)) WITHOUT ROWID",
    // A document's entry for a field, found by id: a query that starts from an equality filter reads
    // the ordering values of its matches through it.
    "CREATE INDEX IF NOT EXISTS entries_by_id ON entries (parent, id, field, element)",
    // What each commit changed, in commit order, for the listeners of other processes.
    // Plain rowids: the log is never emptied (the newest entries stay), so numbers only grow.
    "CREATE TABLE IF NOT EXISTS changes (seq INTEGER PRIMARY KEY, path TEXT NOT NULL)",
    // The last update time given out, in one row: each commit's is later, also when the clock stands
    // still or goes back, and whichever process commits.
    "CREATE TABLE IF NOT EXISTS commit_clock (last INTEGER NOT NULL)",
};
}  // namespace

QString SqliteBackend::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/firestore.sqlite";
}

// The watch set reads through readTarget, which locks mutex_ itself, so its serve must be called
// without that lock.
SqliteBackend::SqliteBackend()
    : watches_(std::make_unique<firestore::WatchSet>([this](const WatchTarget& target) { return readTarget(target); })) {}

std::shared_ptr<SqliteBackend> SqliteBackend::open(const QString& filePath) {
    std::shared_ptr<SqliteBackend> backend(new SqliteBackend());
    backend->initialise(filePath, false);
    return backend;
}

std::shared_ptr<SqliteBackend> SqliteBackend::openInMemory() {
    std::shared_ptr<SqliteBackend> backend(new SqliteBackend());
    backend->initialise(":memory:", true);
    return backend;
}

// Also runs when initialise has thrown, so each part is tested before it is stopped. The order
// matters: the watcher can still queue jobs, so it ends before the job thread, and the job thread
// uses the connection, so it ends before the statements and the database are closed.
SqliteBackend::~SqliteBackend() {
    if (integrityThread_.joinable()) {
        {
            // checkIntegrity clears and closes integrityDb_ under this same mutex, so the handle
            // cannot be closed between the test and the interrupt.
            std::lock_guard lock(integrityMutex_);
            closing_ = true;
            if (integrityDb_) sqlite3_interrupt(integrityDb_);
        }
        integrityWake_.notify_all();
        integrityThread_.join();
    }
    if (thread_) {
        // Stops the timers and the watcher on their own thread, then the thread.
        QMetaObject::invokeMethod(worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
        delete thread_;
    }
    if (jobThread_.joinable()) {
        {
            std::lock_guard lock(queueMutex_);
            stopping_ = true;
        }
        queueReady_.notify_one();
        if (jobThread_.get_id() == std::this_thread::get_id()) {
            qWarning("firestore: the store was released on its own thread");
            jobThread_.detach();
        } else {
            jobThread_.join();  // after every job queued before
        }
    }
    // Statements go first, since sqlite3_close_v2 keeps a connection alive for as long as it has
    // unfinalized statements.
    for (auto* stmt : std::as_const(statements_)) sqlite3_finalize(stmt);
    if (db_) sqlite3_close_v2(db_);
}

// Moves the write-ahead log into the main file and cuts the log to zero length. Returns false when
// another connection kept it from finishing within the busy timeout, so the caller may try again
// later; other errors throw. A store in memory has no log and counts as done.
bool SqliteBackend::checkpoint() {
    std::lock_guard lock(mutex_);
    if (inMemory_) return true;
    int logFrames = 0, foldedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &foldedFrames);
    if ((rc & 0xff) == SQLITE_BUSY) return false;
    if (rc != SQLITE_OK) fail("cannot fold the write-ahead log into the document store", rc);
    return true;
}

// Turns an SQLite result into a FirestoreError and always throws, so code after a call to it can
// rely on success. Damage is sorted out first, then faults the user can mend, then the rest.
void SqliteBackend::fail(const QString& what, int rc) const {
    // The message describes the connection's latest failure, so fail has to be called before
    // another statement replaces it.
    const QString message = QString("%1 (%2: %3)").arg(what, path_, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: throw FirestoreError(Code::DataLoss, "the document store is damaged or not a database: " + message);
    }
    // The machine's state, which the user can mend, told in the same words as the services' own store.
    switch (const auto fault = firestore::writeFaultOf(db_, rc)) {
    case firestore::WriteFault::DiskFull:
        throw FirestoreError::localFault(Code::ResourceExhausted, firestore::writeFaultMessage(path_, fault));
    case firestore::WriteFault::ReadOnly:
    case firestore::WriteFault::Locked:
        throw FirestoreError::localFault(Code::Unavailable, firestore::writeFaultMessage(path_, fault));
    case firestore::WriteFault::Other: break;
    }
    // Extended result codes are switched on, so the low byte is compared to cover every variant of
    // an error. initialise retries on Unavailable and therefore depends on this mapping.
    switch (rc & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_READONLY: throw FirestoreError(Code::Unavailable, message);
    default: throw FirestoreError(Code::Internal, message);
    }
}

void SqliteBackend::exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    // The text is not needed, because fail asks the connection for its message, but it belongs to
    // us and has to be freed.
    sqlite3_free(error);
    if (rc != SQLITE_OK) fail(QString("cannot run \"%1\"").arg(sql), rc);
}

// Runs a one-off statement outside the cache and returns its first column. No row, like a NULL,
// gives 0, so callers cannot tell these from a stored zero.
std::int64_t SqliteBackend::queryInt(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int r = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (r != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail("cannot read the document store", r);
    }
    r = sqlite3_step(stmt);
    const std::int64_t value = r == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    if (r != SQLITE_ROW && r != SQLITE_DONE) fail("cannot read the document store", r);
    return value;
}

sqlite3_stmt* SqliteBackend::prepare(const char* sql) { return cached(QByteArray(sql)); }

// Statements are kept by their SQL text until the destructor. Values are bound and not written
// into the text, so repeated queries of one shape reuse a single statement. A statement is shared,
// so it may be used only under mutex_ and has to be reset afterwards.
sqlite3_stmt* SqliteBackend::cached(const QByteArray& sql) {
    if (auto* stmt = statements_.value(sql)) return stmt;
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(QString("cannot prepare \"%1\"").arg(QString::fromUtf8(sql)), rc);
    statements_.insert(sql, stmt);
    return stmt;
}

// Opens and checks the file, then switches it to write-ahead logging, brings the schema up to date
// and starts the threads last, when everything they use is in place. Until the checks have passed
// nothing is written to an existing database.
void SqliteBackend::initialise(const QString& filePath, bool inMemory) {
    path_ = filePath;
    inMemory_ = inMemory;
    // NOMUTEX leaves out SQLite's own locking of the connection, so mutex_ alone keeps threads
    // apart. Without the CREATE flag, a file that disappears between the look and the open is an
    // error and not a new, empty store.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    const QFileInfo info(filePath);
    // Present while a store is being created: an empty file with it is our own creation, finished
    // here or interrupted; an empty file without it is a store that lost its contents. Looked at
    // before the file's contents, since the creator removes it once its schema is committed.
    const QString creating = filePath + ".creating";
    if (inMemory) {
        flags |= SQLITE_OPEN_CREATE;
    } else if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        QFile marker(creating);
        // NewOnly fails when the marker is already there. That is fine: another process is
        // creating the same store, or an earlier creation was interrupted.
        if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !marker.exists())
            throw FirestoreError(Code::Unavailable, QString("cannot create %1: %2").arg(creating, marker.errorString()));
        flags |= SQLITE_OPEN_CREATE;
    }
    const bool ourCreation = !inMemory && QFileInfo::exists(creating);
    const QByteArray name = filePath.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) fail("cannot open the document store", rc);
    sqlite3_extended_result_codes(db_, 1);
    // A statement that meets another process's lock waits up to 5 seconds before it reports
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);

    // Look before touching: a foreign or damaged file is reported, never reset.
    // One read transaction: another process may be creating the store between two separate reads.
    exec("BEGIN");
    std::int64_t applicationId = 0, tables = 0, version = 0;
    try {
        applicationId = queryInt("PRAGMA application_id");
        tables = queryInt("SELECT count(*) FROM sqlite_master");
        version = queryInt("PRAGMA user_version");
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Only our own id or a completely blank database passes. A file with id 0 but a single table
    // in it already counts as another program's.
    if (applicationId != kApplicationId && !(applicationId == 0 && tables == 0 && version == 0))
        throw FirestoreError(Code::FailedPrecondition,
                             QString("%1 is a database of another program, not a document store; it was left untouched")
                                 .arg(filePath));
    if (applicationId != kApplicationId && !inMemory && !ourCreation)
        throw FirestoreError(Code::DataLoss, QString("%1 is empty: the documents it held are lost; nothing was changed."
                                                     " Restore it from your copy, or move it aside to start afresh")
                                                 .arg(filePath));
    if (!inMemory) {
        // Another process creating the same store may hold the lock for a moment.
        for (int attempt = 0;; ++attempt) {
            try {
                exec("PRAGMA journal_mode=WAL");
                break;
            } catch (const FirestoreError& e) {
                // A held lock arrives here as Unavailable. After 50 pauses of 20 ms, one second on
                // top of SQLite's own waiting, the error is passed on.
                if (e.code() != Code::Unavailable || attempt >= 50) throw;
                QThread::msleep(20);
            }
        }
    }
    exec("PRAGMA synchronous=FULL");  // an acknowledged write survives a power cut
    // Queries read documents scattered over the file: map it and keep more pages at hand.
    exec("PRAGMA mmap_size=1073741824");
    // A negative size is counted in KiB, so this allows 64 MiB of pages.
    exec("PRAGMA cache_size=-65536");
    createOrMigrateSchema();
    // Removed only once the schema is committed: after a crash before this point the marker is
    // still there, and the next open carries on with the creation instead of reporting lost
    // contents.
    if (ourCreation) QFile::remove(creating);
    // The data version is read before the log position. A commit of another process between the
    // two then shows up as a new version with nothing new in the log, which is harmless; in the
    // reverse order that commit would count as seen and its changes would go unreported until a
    // later one.
    lastDataVersion_ = dataVersion();
    lastChange_ = queryInt("SELECT coalesce(max(seq), 0) FROM changes");
    startThreads(!inMemory);
}

// In one write transaction, so that processes opening a new store together create it once.
void SqliteBackend::createOrMigrateSchema() {
    // The usual case, a store that is up to date, gets by without the write lock.
    if (queryInt("PRAGMA application_id") == kApplicationId && queryInt("PRAGMA user_version") == kSchemaVersion) return;
    exec("BEGIN IMMEDIATE");
    try {
        // Read again under the write lock, since another process may have created or migrated the
        // store after the first look.
        const auto applicationId = queryInt("PRAGMA application_id");
        const auto version = queryInt("PRAGMA user_version");
        if (applicationId == kApplicationId && version > kSchemaVersion)
            throw FirestoreError(Code::FailedPrecondition, QString("%1 was written by a newer version of the console").arg(path_));
        if (applicationId != kApplicationId || version < kSchemaVersion) {
            for (const char* sql : kSchema) exec(sql);
            // Documents of an older store were last written before now: they get the migration time.
            if (queryInt("SELECT count(*) FROM pragma_table_info('documents') WHERE name = 'update_time'") == 0)
                exec(QString("ALTER TABLE documents ADD COLUMN update_time INTEGER NOT NULL DEFAULT %1")
                         .arg(microsOf(clock::nowTimestamp()))
                         .toUtf8()
                         .constData());
            // The clock must have exactly one row, because applyWrites reads and updates it
            // without a WHERE. It starts at the newest stored update time, so the next commit is
            // later than every document already there.
            if (queryInt("SELECT count(*) FROM commit_clock") == 0)
                exec("INSERT INTO commit_clock SELECT coalesce(max(update_time), 0) FROM documents");
            // Index what a store of the first schema holds.
            if (version < 2) {
                sqlite3_stmt* rows = nullptr;
                sqlite3_prepare_v2(db_, "SELECT path, data FROM documents", -1, &rows, nullptr);
                int r;
                while ((r = sqlite3_step(rows)) == SQLITE_ROW) {
                    const QString path = columnText(rows, 0);
                    const auto data = decodeDocument(path, reinterpret_cast<const char*>(sqlite3_column_blob(rows, 1)),
                                                     sqlite3_column_bytes(rows, 1));
                    // There are no earlier entries to compare with, so each document gets its full
                    // set.
                    writeEntries(path, std::nullopt, data);
                }
                sqlite3_finalize(rows);
                if (r != SQLITE_DONE) fail("cannot migrate the document store", r);
            }
            // The id and the version are part of the transaction like the tables, so a rollback
            // leaves no file marked as current with half a schema.
            exec(QString("PRAGMA application_id=%1").arg(kApplicationId).toUtf8().constData());
            exec(QString("PRAGMA user_version=%1").arg(kSchemaVersion).toUtf8().constData());
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Every store gets the job thread. A store in memory has no file to check and no other process to
// watch, so it gets neither of the other two.
void SqliteBackend::startThreads(bool watchFiles) {
    jobThread_ = std::thread([this] { runJobs(); });
    if (!inMemory_) integrityThread_ = std::thread([this] { checkIntegrity(); });
    if (!watchFiles) return;
    thread_ = new QThread();
    thread_->setObjectName("firestore watcher");
    worker_ = new QObject();
    worker_->moveToThread(thread_);
    thread_->start();
    // The timers and the file watcher have to be made on the thread that will run them. They are
    // children of worker_, so deleting it there, as the destructor does, stops them all.
    QMetaObject::invokeMethod(worker_, [this] {
        // Answers whether something new was found. Errors end here with a warning, as an exception
        // must not travel through Qt's event loop, and count as nothing found, so the next look
        // tries again.
        auto poll = [this] {
            try {
                return pollExternalChanges();
            } catch (const FirestoreError& e) {
                qWarning("firestore: %s", e.what());
                return false;
            }
        };
        auto* timer = new QTimer(worker_);
        timer->setObjectName("poll");
        // The file watcher tells of other processes' writes at once; the poll only catches what a
        // watcher can miss (some network file systems), so it need not wake the machine often.
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, poll);
        // A file event comes when another process writes its log, before its commit is visible:
        // look again every 2 ms for a while.
        auto* burst = new QTimer(worker_);
        burst->setInterval(2);
        // Shared because the lambdas that use it live on after this function has returned.
        auto attempts = std::make_shared<int>(0);
        QObject::connect(burst, &QTimer::timeout, [burst, attempts, poll] {
            // Stops at the first change found or after 50 looks, about 100 ms after the last file
            // event, since each event sets the count back to zero.
            if (poll() || ++*attempts >= 50) burst->stop();
        });
        auto look = [burst, attempts, poll] {
            *attempts = 0;
            if (!poll()) burst->start();
        };
        timer->start();
        // Another process's commit appends to the write-ahead log: look at once rather than at the next poll.
        // The log file comes and goes with the connections: the folder tells when it appears.
        auto* watcher = new QFileSystemWatcher(worker_);
        const QString wal = path_ + "-wal";
        // Any change in the folder triggers a look, not only one of the log file. An extra look
        // costs little: it ends at an unchanged data version.
        watcher->addPath(QFileInfo(path_).absolutePath());
        if (QFileInfo::exists(wal)) watcher->addPath(wal);
        QObject::connect(watcher, &QFileSystemWatcher::fileChanged, look);
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, [watcher, wal, look] {
            if (QFileInfo::exists(wal)) {
                watcher->removePath(wal);  // it may be a new file of the same name
                watcher->addPath(wal);
            }
            look();
        });
    });
}

// Queues a job behind everything already waiting, from any thread. report and others call it while
// they hold mutex_, so queueMutex_ is taken inside mutex_; taking mutex_ while holding queueMutex_
// would reverse that order and could deadlock.
void SqliteBackend::execute(std::function<void()> job) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(Job{std::move(job), nullptr});
    }
    queueReady_.notify_one();
}

// Queues a commit and returns at once. The callback runs on the job thread with a null pointer on
// success or with the commit's error. It is called outside any try block, so it must not throw.
void SqliteBackend::commitAsync(std::vector<Write> writes, Timestamp now, std::function<void(std::exception_ptr)> done) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(Job{{}, std::make_unique<QueuedCommit>(QueuedCommit{std::move(writes), now, std::move(done)})});
    }
    queueReady_.notify_one();
}

// Takes jobs strictly in order. With commits A and B, a job C and a commit D waiting, A and B go
// into one transaction, C runs next and sees both, and D is committed after it.
void SqliteBackend::runJobs() {
    for (;;) {
        Job job;
        std::vector<QueuedCommit> group;
        {
            std::unique_lock lock(queueMutex_);
            // A stop request alone does not end the loop: what is still queued is run first, and
            // the thread returns when the queue is empty.
            queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and every job done
            job = std::move(queue_.front());
            queue_.pop_front();
            // Every commit waiting behind this one joins it, up to the first other job.
            if (job.commit) {
                group.push_back(std::move(*job.commit));
                while (!queue_.empty() && queue_.front().commit) {
                    group.push_back(std::move(*queue_.front().commit));
                    queue_.pop_front();
                }
            }
        }
        if (!group.empty()) {
            // One transaction for the group means one wait for the disk instead of one per commit.
            // commitGroup has released mutex_ by the time the callbacks run, so they may use the
            // store.
            const auto errors = commitGroup(group);
            for (std::size_t i = 0; i < group.size(); ++i) group[i].done(errors[i]);
            continue;
        }
        try {
            job.run();
        } catch (const std::exception& e) {
            qWarning("firestore: a store job failed: %s", e.what());
        }
    }
}

// Reads the whole file once over a separate read-only connection, so that the store stays usable
// meanwhile. mutex_ is taken only at the end, to record a finding.
void SqliteBackend::checkIntegrity() {
    sqlite3* check = nullptr;
    {
        // Start-up has the machine first: the check reads the whole file, and nothing waits for it.
        std::unique_lock lock(integrityMutex_);
        // The wait ends early when the store closes or when waitForIntegrityCheck asks for the
        // result now.
        integrityWake_.wait_for(lock, std::chrono::milliseconds(kIntegrityDelayMs), [this] { return closing_ || checkNow_; });
        if (closing_) return;
        const QByteArray name = path_.toUtf8();
        if (sqlite3_open_v2(name.constData(), &check, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // SQLite hands out a handle even when opening fails, so it has to be closed here too.
            sqlite3_close_v2(check);
            return;  // the store's own connection reports what is wrong with the file
        }
        sqlite3_busy_timeout(check, 5000);
        // From here on the destructor can interrupt the check, which may otherwise take long on a
        // large file.
        integrityDb_ = check;
    }
    sqlite3_stmt* stmt = nullptr;
    // The argument 1 stops at the first problem, as one is enough to stop the writes. A sound file
    // gives the single row "ok".
    int r = sqlite3_prepare_v2(check, "PRAGMA integrity_check(1)", -1, &stmt, nullptr);
    if (r == SQLITE_OK) r = sqlite3_step(stmt);
    const QString result = r == SQLITE_ROW ? columnText(stmt, 0) : QString::fromUtf8(sqlite3_errmsg(check));
    sqlite3_finalize(stmt);
    bool interrupted;
    {
        std::lock_guard lock(integrityMutex_);
        integrityDb_ = nullptr;
        interrupted = closing_;
        sqlite3_close_v2(check);
    }
    // An interrupted check or a locked file says nothing about the contents. Any other failure to
    // read counts as damage, with SQLite's message as the finding.
    if (interrupted || r == SQLITE_BUSY || (r & 0xff) == SQLITE_INTERRUPT || result == "ok") return;
    std::lock_guard lock(mutex_);
    // A text here makes commitGroup refuse every later commit with DataLoss, while reads go on.
    damage_ = QString("the document store %1 is damaged (%2). Writes are stopped so that nothing more is lost: "
                      "close the console, move the file aside and put back a copy from a backup.")
                  .arg(path_, result);
    qCritical("firestore: %s", qPrintable(damage_));
}

QString SqliteBackend::damage() const {
    std::lock_guard lock(mutex_);
    return damage_;
}

// Cuts the start-up delay short and waits for the check to end, so that damage() then holds its
// outcome. With a store in memory there is no thread and it returns at once.
void SqliteBackend::waitForIntegrityCheck() {
    {
        std::lock_guard lock(integrityMutex_);
        checkNow_ = true;
    }
    integrityWake_.notify_all();
    if (integrityThread_.joinable() && integrityThread_.get_id() != std::this_thread::get_id()) integrityThread_.join();
}

void SqliteBackend::setPollInterval(int milliseconds) {
    if (inMemory_) return;
    // A QTimer may be changed only on its own thread, so the change is sent there and the timer is
    // found by its object name.
    QMetaObject::invokeMethod(worker_, [this, milliseconds] {
        if (auto* timer = worker_->findChild<QTimer*>("poll")) timer->setInterval(milliseconds);
    });
}

// SQLite changes this number when another connection commits, but not for commits of this one, so
// our own writes do not set off a search for foreign changes.
std::int64_t SqliteBackend::dataVersion() {
    auto* stmt = prepare("PRAGMA data_version");
    Reset reset{stmt};
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) fail("cannot read the data version", rc);
    return sqlite3_column_int64(stmt, 0);
}

// Turns the commits of other processes into one change report. Expects mutex_ to be held and
// returns whether something was reported. An unchanged data version ends it before any table is
// read.
bool SqliteBackend::collectExternalChanges() {
    const auto version = dataVersion();
    if (version == lastDataVersion_) return false;
    lastDataVersion_ = version;
    firestore::StoreChange change;
    // The log and the documents are read in one transaction, so that the contents reported belong
    // to the same state as the log entries.
    exec("BEGIN");
    try {
        const auto oldest = queryInt("SELECT coalesce(min(seq), 0) FROM changes");
        // Entries were pruned before we read them if there is a gap: after change 100, an oldest
        // entry 101 loses nothing, but an oldest entry 102 means that 101 is gone.
        if (oldest > lastChange_ + 1) {
            change.everything = true;
            lastChange_ = queryInt("SELECT coalesce(max(seq), 0) FROM changes");
        } else {
            auto* stmt = prepare("SELECT seq, path FROM changes WHERE seq > ?1 ORDER BY seq");
            Reset reset{stmt};
            sqlite3_bind_int64(stmt, 1, lastChange_);
            QStringList paths;
            QSet<QString> seen;
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                lastChange_ = sqlite3_column_int64(stmt, 0);
                const QString path = columnText(stmt, 1);
                // A path logged several times is read once. Only its present contents are
                // reported, not the steps between.
                if (!seen.contains(path)) {
                    seen.insert(path);
                    paths << path;
                }
            }
            if (rc != SQLITE_DONE) fail("cannot read the change log", rc);
            for (const auto& path : std::as_const(paths)) {
                try {
                    // A document deleted since then is reported with no contents.
                    change.documents.emplace_back(path, readDocument(path));
                } catch (const FirestoreError& e) {
                    if (e.code() != Code::DataLoss) throw;
                    // Every watch reads its target again: a query leaves the document out, a watch
                    // of the document itself reports the error.
                    noteUnreadable(path, e);
                    change.everything = true;
                }
            }
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // A foreign commit can leave no new log entry, for instance when it changed no document.
    if (!change.everything && change.documents.empty()) return false;
    report(std::move(change));
    return true;
}

bool SqliteBackend::pollExternalChanges() {
    std::lock_guard lock(mutex_);
    const bool found = collectExternalChanges();
    // serveWatches sets retryWatches_ when the watch set asks for another attempt. The poll serves
    // as the clock for these attempts, so they come at its pace and not in a tight loop.
    if (!found && retryWatches_ && !serving_) {
        serving_ = true;
        execute([this] { serveWatches(); });
    }
    return found;
}

// Numbers a change and hands it to the job thread; the caller holds mutex_. The number grows even
// when nobody watches, since readTarget stamps its readings with it.
void SqliteBackend::report(firestore::StoreChange change) {
    change.seq = ++changeSeq_;
    if (watches_->empty()) return;  // a watch added later reads the store as it is then
    pendingChanges_.push_back(std::move(change));
    // A serveWatches job is already queued and will take this change along, so many commits in a
    // row need only one run.
    if (serving_) return;
    serving_ = true;
    execute([this] { serveWatches(); });
}

void SqliteBackend::serveWatches() {
    std::vector<firestore::StoreChange> changes;
    {
        std::lock_guard lock(mutex_);
        changes.swap(pendingChanges_);
        // Cleared before the changes are served, so a change that arrives meanwhile queues a run
        // of its own and is not left lying.
        serving_ = false;
    }
    // Called without mutex_, because the watch set may read a target again through readTarget,
    // which takes it.
    const bool retry = watches_->serve(changes);
    std::lock_guard lock(mutex_);
    retryWatches_ = retry;
}

// Paths and queries are checked here, on the caller's thread, so a mistake throws to the caller
// and does not surface later in a job. A serveWatches run is then queued even without a change, so
// the new watch need not wait for the next commit.
std::uint64_t SqliteBackend::watch(const WatchTarget& target, WatchHandler handler) {
    if (target.query) {
        firestore::splitPath(target.query->collectionPath);
        firestore::validateQuery(*target.query);
    } else {
        firestore::splitPath(target.documentPath);
    }
    const auto id = watches_->add(target, std::move(handler));
    std::lock_guard lock(mutex_);
    if (!serving_) {
        serving_ = true;
        execute([this] { serveWatches(); });
    }
    return id;
}

void SqliteBackend::unwatch(std::uint64_t id) { watches_->remove(id); }

firestore::TargetReading SqliteBackend::readTarget(const WatchTarget& target) {
    std::lock_guard lock(mutex_);
    firestore::TargetReading reading;
    // Taken under the same lock as the documents, so the reading contains every change numbered up
    // to seq.
    reading.seq = changeSeq_;
    if (target.query) {
        reading.documents = queryLocked(*target.query);
    } else if (auto doc = readDocument(target.documentPath)) {
        reading.documents.push_back(std::move(*doc));
    }
    return reading;
}

// Expects mutex_ to be held and returns nothing for an absent document. Contents that cannot be
// decoded throw DataLoss, unless the caller passes `undecodable`: then the flag is set and nothing
// is returned. The flag is never set to false here, so the caller has to initialise it.
std::optional<StoredDocument> SqliteBackend::readDocument(const QString& path, bool* undecodable) {
    auto* stmt = prepare("SELECT data, update_time FROM documents WHERE path = ?1");
    Reset reset{stmt};
    bindText(stmt, 1, path);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail("cannot read " + path, rc);
    StoredDocument doc{path, {}, timestampOfMicros(sqlite3_column_int64(stmt, 1))};
    try {
        doc.data = decodeDocument(path, reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    } catch (const FirestoreError&) {
        if (!undecodable) throw;
        *undecodable = true;
        return std::nullopt;
    }
    return doc;
}

std::optional<ValueMap> SqliteBackend::getDocument(const QString& path) {
    firestore::splitPath(path);
    std::lock_guard lock(mutex_);
    auto doc = readDocument(path);
    if (!doc) return std::nullopt;
    return std::move(doc->data);
}

// Returns one slot per path, in the order asked for, and an empty slot for a document that does
// not exist. One document that cannot be decoded makes the whole call throw.
std::vector<std::optional<StoredDocument>> SqliteBackend::getDocuments(const QStringList& paths) {
    for (const auto& path : paths) firestore::splitPath(path);
    std::vector<std::optional<StoredDocument>> out;
    out.reserve(std::size_t(paths.size()));
    std::lock_guard lock(mutex_);
    // One read transaction: another process may write between two reads.
    exec("BEGIN");
    try {
        for (const auto& path : paths) out.push_back(readDocument(path));
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return out;
}

// Collects the rows of a statement that selects path, data and update time in this order. A
// document that cannot be decoded is skipped and counted in leftOut, so that one bad document does
// not block its whole collection.
std::vector<StoredDocument> SqliteBackend::readRows(sqlite3_stmt* stmt, const QString& what, int* leftOut) {
    std::vector<StoredDocument> out;
    if (leftOut) *leftOut = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        StoredDocument doc;
        doc.path = columnText(stmt, 0);
        try {
            doc.data = decodeDocument(doc.path, reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                                      sqlite3_column_bytes(stmt, 1));
        } catch (const FirestoreError& e) {
            noteUnreadable(doc.path, e);
            if (leftOut) ++*leftOut;
            continue;
        }
        doc.updateTime = timestampOfMicros(sqlite3_column_int64(stmt, 2));
        out.push_back(std::move(doc));
    }
    // The loop also ends on an error, so anything but SQLITE_DONE means that the list is
    // incomplete and must not be returned.
    if (rc != SQLITE_DONE) fail("cannot read " + what, rc);
    return out;
}

// Warns once per path for the life of the store, since a watched query may meet the same document
// again and again.
void SqliteBackend::noteUnreadable(const QString& path, const FirestoreError& error) {
    if (unreadable_.contains(path)) return;
    unreadable_.insert(path);
    qWarning("firestore: %s; it is left out of the queries of its collection", error.what());
}

std::vector<StoredDocument> SqliteBackend::listCollection(const QString& collectionPath) {
    firestore::splitPath(collectionPath);
    std::lock_guard lock(mutex_);
    auto* stmt = prepare("SELECT path, data, update_time FROM documents WHERE parent = ?1 ORDER BY id");
    Reset reset{stmt};
    bindText(stmt, 1, collectionPath);
    return readRows(stmt, collectionPath);
}

std::vector<StoredDocument> SqliteBackend::runQuery(const QuerySpec& query) {
    firestore::splitPath(query.collectionPath);
    firestore::validateQuery(query);
    std::lock_guard lock(mutex_);
    return queryLocked(query);
}

// Runs a query with mutex_ held and repeats it with a higher limit when unreadable documents took
// up places. With limit 10 and 2 unreadable among the first 10 rows, 8 are left, so the query runs
// again with limit 12. It ends when 10 are found or when the rows run out.
std::vector<StoredDocument> SqliteBackend::queryLocked(const QuerySpec& query) {
    QuerySpec widened = query;
    for (;;) {
        bool fromFilter = false;
        // The cap grows with the limit: a limit of 50 stays at 2000 matches, a limit of 500 raises
        // it to 10,000.
        const int cap = std::max(kFewMatches, widened.limit.value_or(0) * 20);
        // Without a limit every match has to be read anyway, so the query starts from the filter
        // and the count is not run.
        if (auto count = firestore::filterMatchCount(widened, cap)) fromFilter = !widened.limit || countRows(*count) < cap;
        const auto plan = firestore::planQuery(widened, fromFilter);
        auto* stmt = bound(plan);
        Reset reset{stmt};
        int leftOut = 0;
        auto documents = readRows(stmt, query.collectionPath, &leftOut);
        // Documents left out of a limited result make room for the ones after them.
        const bool more = widened.limit && int(documents.size()) + leftOut >= *widened.limit;
        // Fewer rows than the limit means that the collection has no more matches, and asking
        // again would change nothing.
        if (!leftOut || !more || int(documents.size()) >= *query.limit) return documents;
        widened.limit = *query.limit + leftOut;
    }
}

// Returns the shared statement with its values in place; the caller has to guard it with a Reset.
// Vector positions count from 0 and SQLite's parameters from 1.
sqlite3_stmt* SqliteBackend::bound(const firestore::QueryPlan& plan) {
    auto* stmt = cached(plan.sql);
    for (std::size_t i = 0; i < plan.binds.size(); ++i) {
        const int index = int(i) + 1;
        const auto& value = plan.binds[i];
        if (auto* text = std::get_if<QString>(&value)) bindText(stmt, index, *text);
        else if (auto* bytes = std::get_if<QByteArray>(&value)) bindBlob(stmt, index, *bytes);
        else sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(value));
    }
    return stmt;
}

std::int64_t SqliteBackend::countRows(const firestore::QueryPlan& plan) {
    auto* stmt = bound(plan);
    Reset reset{stmt};
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) fail("cannot count a query's matches", rc);
    return sqlite3_column_int64(stmt, 0);
}

// Writes only the difference between two states of a document. Going from {a: 1, b: 2} to {a: 1,
// b: 3} deletes the entry for b with 2, adds the one with 3 and leaves a alone. It must run in the
// transaction that writes the document, or index and contents could part.
void SqliteBackend::writeEntries(const QString& path, const std::optional<ValueMap>& before,
                                 const std::optional<ValueMap>& after) {
    const auto old = before ? firestore::indexEntries(*before) : std::vector<firestore::IndexEntry>{};
    const auto now = after ? firestore::indexEntries(*after) : std::vector<firestore::IndexEntry>{};
    std::vector<firestore::IndexEntry> removed, added;
    std::set_difference(old.begin(), old.end(), now.begin(), now.end(), std::back_inserter(removed));
    std::set_difference(now.begin(), now.end(), old.begin(), old.end(), std::back_inserter(added));
    const QString parent = firestore::collectionPathOf(path), id = firestore::idOf(path);
    auto run = [&](const char* sql, const std::vector<firestore::IndexEntry>& entries) {
        if (entries.empty()) return;
        auto* stmt = prepare(sql);
        for (const auto& e : entries) {
            // One Reset per entry, since a statement has to be reset before it can take new values
            // and run again.
            Reset reset{stmt};
            bindText(stmt, 1, parent);
            bindText(stmt, 2, e.field);
            sqlite3_bind_int(stmt, 3, e.element ? 1 : 0);
            bindBlob(stmt, 4, e.value);
            bindText(stmt, 5, id);
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) fail("cannot index " + path, rc);
        }
    };
    run("DELETE FROM entries WHERE parent = ?1 AND field = ?2 AND element = ?3 AND value = ?4 AND id = ?5", removed);
    run("INSERT OR IGNORE INTO entries (parent, field, element, value, id) VALUES (?1, ?2, ?3, ?4, ?5)", added);
}

// Leaves the contents unread, so preconditions can also be checked for a document that cannot be
// decoded.
std::optional<Timestamp> SqliteBackend::readUpdateTime(const QString& path) {
    auto* stmt = prepare("SELECT update_time FROM documents WHERE path = ?1");
    Reset reset{stmt};
    bindText(stmt, 1, path);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail("cannot read " + path, rc);
    return timestampOfMicros(sqlite3_column_int64(stmt, 0));
}

void SqliteBackend::commit(const std::vector<Write>& writes) { commitAt(writes, clock::nowTimestamp()); }

// Commits on the calling thread as a group of one and throws what went wrong. It does not pass
// through the job queue, so it can overtake commits still waiting there.
void SqliteBackend::commitAt(const std::vector<Write>& writes, Timestamp now) {
    std::vector<QueuedCommit> one;
    one.push_back(QueuedCommit{writes, now, {}});
    if (const auto error = commitGroup(one).front()) std::rethrow_exception(error);
}

// Applies several commits in one transaction, each inside a savepoint, so that a failing one is
// undone alone. The result has one slot per commit, null on success. If the transaction cannot
// begin or cannot be committed, no commit of the group takes effect and every slot holds an error.
std::vector<std::exception_ptr> SqliteBackend::commitGroup(std::vector<QueuedCommit>& group) {
    std::vector<std::exception_ptr> errors(group.size());
    std::vector<std::optional<Applied>> applied(group.size());
    std::lock_guard lock(mutex_);
    try {
        if (!damage_.isEmpty()) throw FirestoreError(Code::DataLoss, damage_);
        // IMMEDIATE takes the write lock before anything is read, so no other process can change a
        // document between its precondition check and its write.
        exec("BEGIN IMMEDIATE");
    } catch (...) {
        std::fill(errors.begin(), errors.end(), std::current_exception());
        return errors;
    }
    try {
        for (std::size_t i = 0; i < group.size(); ++i) {
            try {
                // Checked inside the inner try, so an invalid write fails its own commit and not
                // the group.
                for (const auto& w : group[i].writes) firestore::validateWrite(w);
                exec("SAVEPOINT one_commit");
                applied[i] = applyWrites(group[i].writes, group[i].now);
                exec("RELEASE one_commit");
            } catch (...) {
                errors[i] = std::current_exception();
                applied[i].reset();
                // Some failures end the whole transaction; then the group fails together.
                if (sqlite3_get_autocommit(db_)) throw;
                sqlite3_exec(db_, "ROLLBACK TO one_commit; RELEASE one_commit", nullptr, nullptr, nullptr);
            }
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        const auto error = std::current_exception();
        for (std::size_t i = 0; i < group.size(); ++i) {
            // A commit that had already failed by itself keeps its own, more telling error.
            if (!errors[i]) errors[i] = error;
            applied[i].reset();
        }
    }
    // Watchers are told only now, after the transaction has ended. On lastChange_: at 7, with our
    // entries 8 to 10, it moves to 10. If another process wrote 8 and we wrote 9 to 11, it stays
    // at 7, and the next look reads from 8 on, our own entries included.
    for (auto& a : applied) {
        if (!a) continue;
        // Nobody else wrote since the last look: this commit's own entries need no second report.
        if (a->firstChange && a->firstChange == lastChange_ + 1) lastChange_ = a->lastChange;
        if (!a->change.documents.empty()) report(std::move(a->change));
    }
    return errors;
}

// Inside the open transaction.
SqliteBackend::Applied SqliteBackend::applyWrites(const std::vector<Write>& writes, Timestamp now) {
    // Carries out one commit, write by write. Each write reads the document from the open
    // transaction and so builds on the earlier writes of the same commit. Any error is thrown and
    // leaves the undoing to commitGroup's savepoint.
    Applied out;
    std::map<QString, std::optional<StoredDocument>> changed;
    // All preconditions are tested before the first write, against the state the commit found and
    // not one it is making.
    firestore::checkPreconditions(writes, [this](const QString& path) { return readUpdateTime(path); });
    std::int64_t time = 0;  // read when the first document changes
    for (const auto& w : writes) {
        // Such a write consists of its precondition alone, which has been tested above.
        if (w.kind == Write::Kind::Verify) continue;
        // A set or a delete needs nothing of the stored contents, so a document that cannot be decoded
        // can still be replaced or removed; an update or a merge would build on them and fails.
        bool undecodable = false;
        const bool replaces = w.kind == Write::Kind::Set || w.kind == Write::Kind::Delete;
        auto stored = readDocument(w.path, replaces ? &undecodable : nullptr);
        const auto before = stored ? std::optional<ValueMap>(std::move(stored->data)) : std::nullopt;
        const auto after = firestore::applyWrite(before, w, now);
        if (before == after && !undecodable) continue;  // the database keeps the update time of an unchanged document
        if (!time) {
            auto* clockRow = prepare("SELECT last FROM commit_clock");
            Reset reset{clockRow};
            const int rc = sqlite3_step(clockRow);
            if (rc != SQLITE_ROW) fail("cannot read the commit clock", rc);
            // All documents of a commit share one time, later than any given out before: with the
            // last at 105 and the clock showing 100, the commit gets 106.
            time = std::max<std::int64_t>(microsOf(now), sqlite3_column_int64(clockRow, 0) + 1);
        }
        if (after) {
            const auto size = firestore::documentSize(w.path, *after);
            if (size > firestore::kMaxDocumentSize)
                throw FirestoreError(Code::InvalidArgument, QString("%1 would be %2 bytes, more than the 1,048,576 a document may hold")
                                                                .arg(w.path)
                                                                .arg(size));
            // On a conflict only the contents and the time change, as parent and id follow from
            // the path.
            auto* stmt = prepare("INSERT INTO documents (path, parent, id, data, update_time) VALUES (?1, ?2, ?3, ?4, ?5) "
                                 "ON CONFLICT (path) DO UPDATE SET data = excluded.data, update_time = excluded.update_time");
            Reset reset{stmt};
            bindText(stmt, 1, w.path);
            bindText(stmt, 2, firestore::collectionPathOf(w.path));
            bindText(stmt, 3, firestore::idOf(w.path));
            const QByteArray json = toJson(Value(*after));
            sqlite3_bind_text(stmt, 4, json.constData(), int(json.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(stmt, 5, time);
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) fail("cannot write " + w.path, rc);
        } else {
            auto* stmt = prepare("DELETE FROM documents WHERE path = ?1");
            Reset reset{stmt};
            bindText(stmt, 1, w.path);
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) fail("cannot delete " + w.path, rc);
        }
        if (undecodable) {
            // Its entries cannot be told from its contents: all of them go.
            auto* stmt = prepare("DELETE FROM entries WHERE parent = ?1 AND id = ?2");
            Reset reset{stmt};
            bindText(stmt, 1, firestore::collectionPathOf(w.path));
            bindText(stmt, 2, firestore::idOf(w.path));
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) fail("cannot index " + w.path, rc);
        }
        // For a document that could not be decoded `before` is empty, so all entries of the new
        // contents are written.
        writeEntries(w.path, before, after);
        auto* log = prepare("INSERT INTO changes (path) VALUES (?1)");
        Reset reset{log};
        bindText(log, 1, w.path);
        const int rc = sqlite3_step(log);
        if (rc != SQLITE_DONE) fail("cannot log the change of " + w.path, rc);
        // The log's key is its rowid, so this is the change's number. A firstChange still at 0
        // means that the commit has changed nothing yet.
        out.lastChange = sqlite3_last_insert_rowid(db_);
        if (!out.firstChange) out.firstChange = out.lastChange;
        // A document written twice in one commit is listed once, at the place of its first change;
        // its final contents are filled in at the end.
        if (!changed.count(w.path)) out.change.documents.emplace_back(w.path, std::nullopt);
        changed[w.path] = after ? std::optional<StoredDocument>(StoredDocument{w.path, *after, timestampOfMicros(time)}) : std::nullopt;
    }
    // Still zero when no document changed, and then the clock is left alone.
    if (time) {
        auto* clockRow = prepare("UPDATE commit_clock SET last = ?1");
        Reset reset{clockRow};
        sqlite3_bind_int64(clockRow, 1, time);
        const int rc = sqlite3_step(clockRow);
        if (rc != SQLITE_DONE) fail("cannot advance the commit clock", rc);
    }
    // Pruning runs only when a commit reaches or crosses a multiple of 1000, to spare the others
    // the work. Entries 11,998 to 12,001 cross 12,000 and delete everything up to 2,001, while
    // 11,995 to 11,998 delete nothing. The log therefore holds somewhat more than its nominal
    // length between prunings.
    if (out.lastChange > kChangeLogLength && (out.firstChange - 1) / 1000 != out.lastChange / 1000) {
        auto* prune = prepare("DELETE FROM changes WHERE seq <= ?1");
        Reset reset{prune};
        sqlite3_bind_int64(prune, 1, out.lastChange - kChangeLogLength);
        const int rc = sqlite3_step(prune);
        if (rc != SQLITE_DONE) fail("cannot shorten the change log", rc);
    }
    // Each path occurs once in the list, so its final state can be moved out of the map.
    for (auto& [path, doc] : out.change.documents) doc = std::move(changed[path]);
    return out;
}

}  // namespace palvo
