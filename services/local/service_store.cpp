/*
 * Keeps the local services' accounts, tokens, outbox, files, marks and signing key in one SQLite
 * database in the data folder. The constructor opens it, checks its integrity, decides in a write
 * transaction whether the file is ours, new or foreign, and loads the signing key, so the other
 * methods can count on an open connection. They work through short-lived prepared statements, and
 * SQLite failures reach the caller as StoreError. Lock conflicts have a subclass of their own,
 * which the constructor retries until a deadline and the other methods pass on.
 */
#include "services/local/service_store.h"

#include "services/local/password_hash.h"
#include "services/local/private_files.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <sodium.h>
#include <sqlite3.h>

namespace palvo::services {

namespace {

// Tokens are stored only as this digest, in hex, so the table does not reveal them. It uses no key
// or salt: the same token must give the same digest for consumeToken to find its row.
QString tokenHash(const QString& token) {
    const QByteArray utf8 = token.toUtf8();
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(utf8.constData()),
                       utf8.size(), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

// These words are stored in the tokens table; changing one would leave the rows already written
// under it unreachable.
const char* kindName(TokenKind kind) { return kind == TokenKind::Refresh ? "refresh" : "custom"; }

// Another connection holds the lock longer than the busy timeout, or in a way SQLite does not wait
// for (a concurrent switch to WAL); the whole step is worth another try.
class StoreBusy : public StoreError {
public:
    using StoreError::StoreError;
};

// The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

QString quoted(const QString& path) { return "\"" + QDir::toNativeSeparators(path) + "\""; }

// What is wrong with the machine when that is the cause, else `otherwise`.
StoreError problemWith(const QString& file, StoreError::Cause cause, const std::string& otherwise) {
    if (cause == StoreError::Cause::Other) return StoreError(otherwise);
    return StoreError(firestore::writeFaultMessage(file, cause).toStdString(), cause);
}

// The error of a failed SQLite call. A statement or transaction that fails leaves the file as it was.
StoreError failure(sqlite3* db, int rc, const std::string& otherwise) {
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    // Without a connection, or with a database that has no file, there is no path to report on, so
    // the caller's text stands alone.
    if (!name || !*name) return StoreError(otherwise);
    return problemWith(QString::fromUtf8(name), firestore::writeFaultOf(db, rc), otherwise);
}

// A prepared statement that binds Qt values and finalises itself.
class Statement {
public:
    // When preparing fails, SQLite leaves stmt_ null, so throwing here leaks nothing although the
    // destructor will not run.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (isBusy(rc)) throw StoreBusy(sqlite3_errmsg(db));
        if (rc != SQLITE_OK) throw failure(db, rc, std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }

    // Parameters count from 1, while the result columns read below count from 0. SQLITE_TRANSIENT
    // makes SQLite copy the bytes, which is needed because `utf8` is gone before the statement is
    // stepped.
    Statement& bind(int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(stmt_, i, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        return *this;
    }
    // No value becomes NULL, which stays distinct from an empty string; outbox() relies on that
    // for titles.
    Statement& bind(int i, const std::optional<QString>& text) {
        if (text) return bind(i, *text);
        sqlite3_bind_null(stmt_, i);
        return *this;
    }
    Statement& bind(int i, qint64 n) {
        sqlite3_bind_int64(stmt_, i, n);
        return *this;
    }
    Statement& bindBlob(int i, const QByteArray& bytes) {
        sqlite3_bind_blob(stmt_, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True when a row is ready to read, false when the statement has finished. Anything else
    // throws, so a loop over step() does not mistake an error for the end of the rows.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        if (isBusy(rc)) throw StoreBusy(sqlite3_errmsg(db_));
        throw failure(db_, rc, std::string("statement failed: ") + sqlite3_errmsg(db_));
    }
    void run() { step(); }
    QString text(int col) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col)),
                                 sqlite3_column_bytes(stmt_, col));
    }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    qint64 integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    QByteArray blob(int col) const {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, col)),
                          sqlite3_column_bytes(stmt_, col));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// `bytes` counts random bytes, not characters: 16 bytes become 22 characters of unpadded
// base64url, which can stand in a URL without escaping.
QString randomToken(int bytes) {
    if (sodium_init() < 0) throw StoreError("libsodium cannot be initialised");
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), raw.size());
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

namespace {

// "PALV" in the file header: tells our file from any other SQLite file before anything is written.
constexpr int kApplicationId = 0x50414c56;

// The tables of stores made before the application id was set; such a store is ours all the same.
const QStringList kTables = {"accounts", "files", "marks", "outbox", "secrets", "tokens"};

// Run only for a new file. A table added here would not reach existing stores, because
// adoptOrCreate returns before this step once it recognises them.
const char* const kSchema[] = {
    "CREATE TABLE accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL)",
    "CREATE TABLE tokens(hash TEXT PRIMARY KEY, kind TEXT NOT NULL, uid TEXT NOT NULL, expires_at INTEGER NOT NULL)",
    "CREATE TABLE outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, channel TEXT NOT NULL,"
    " target TEXT NOT NULL, title TEXT, body TEXT NOT NULL)",
    "CREATE TABLE files(name TEXT PRIMARY KEY, content_type TEXT NOT NULL, token TEXT NOT NULL, bytes BLOB NOT NULL)",
    "CREATE TABLE marks(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE secrets(name TEXT PRIMARY KEY, value BLOB NOT NULL)",
};

StoreError damaged(const QString& path, const QString& detail) {
    return StoreError((quoted(path) + " is damaged (" + detail +
                       "); nothing was changed. Restore it from your copy, or move it aside to start afresh"
                       " without the accounts it held.")
                          .toStdString());
}

}  // namespace

// Returns with db_ open and signingKey_ loaded, or throws. The failing paths close db_ themselves,
// because the destructor does not run for an object whose constructor threw.
ServiceStore::ServiceStore(const QString& dataDir) {
    if (sodium_init() < 0) throw StoreError("libsodium cannot be initialised");
    makePrivateFolder(dataDir);
    const QString path = QDir(dataDir).filePath("services.sqlite");
    // Present while a store is being created: an empty file with it is our own interrupted creation,
    // an empty file without it is a store that lost its contents.
    const QString creating = path + ".creating";
    if (!QFileInfo::exists(path)) {
        // The marker must come first: a crash between the two calls in the other order would leave
        // an empty store without a marker, which adoptOrCreate refuses as one that lost its
        // contents.
        createPrivateFile(creating);
        createPrivateFile(path);
    }

    const QByteArray native = path.toUtf8();
    // Without SQLITE_OPEN_CREATE, SQLite does not make a missing file itself; the file comes from
    // createPrivateFile, with its mode already set.
    if (const int rc = sqlite3_open_v2(native.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr); rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. The message is read from
        // it before it is closed.
        const StoreError error =
            failure(db_, rc, "cannot open " + quoted(path).toStdString() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        sqlite3_close(db_);
        db_ = nullptr;
        throw error;
    }
    // SQLite opens a file it may not write for reading only, and would fail later with less to say.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw problemWith(path, StoreError::Cause::ReadOnly, {});
    }
    // SQLite waits up to 5 s for a lock within one call, and the loop below repeats the whole
    // step. The 20 s deadline is looked at only after a failed try, so one begun at 19 s that
    // waits out a full timeout gives up at 24 s.
    sqlite3_busy_timeout(db_, 5000);
    const QDeadlineTimer deadline(20000);
    for (;;) {
        try {
            // An empty file passes as an empty database, so a store being created gets through to
            // adoptOrCreate.
            checkIntegrity(path);
            // One write transaction decides and creates, so any number of processes can open a new folder.
            exec("BEGIN IMMEDIATE");
            // The marker is looked up inside the transaction. Its creator removes it only after
            // COMMIT, so a process that finds it gone finds the finished tables instead.
            adoptOrCreate(path, QFileInfo::exists(creating));
            exec("COMMIT");
            // After a crash just before this line the marker stays behind; the next open
            // recognises the application id and removes it here.
            QFile::remove(creating);
            // Only now is the file known to be ours: a refused file keeps even its mode.
            for (const char* suffix : {"", "-wal", "-shm"}) makePrivateFile(path + suffix);
            // The journal mode cannot change to WAL inside a transaction, so this follows COMMIT.
            // SQLite gives the -wal and -shm files it creates the database file's mode, so that
            // mode has to be narrowed first.
            exec("PRAGMA journal_mode=WAL");
            Statement read(db_, "SELECT value FROM secrets WHERE name = 'signing-key'");
            if (!read.step()) throw damaged(path, "the signing key is missing");
            signingKey_ = read.blob(0);
            return;
        } catch (const StoreBusy& busy) {
            // Autocommit is off while the transaction is open. Without the rollback the next try's
            // BEGIN would fail inside the old transaction.
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            if (deadline.hasExpired()) {
                sqlite3_close(db_);
                db_ = nullptr;
                throw StoreError("cannot open " + quoted(path).toStdString() + ": another process keeps it locked (" +
                                 busy.what() + ")");
            }
            // Waits 10 to 49 ms, at random so that competing processes do not retry in step.
            QThread::msleep(10 + randombytes_uniform(40));
        } catch (...) {
            // Closing the connection also rolls back a transaction still open, so a file refused
            // by adoptOrCreate keeps its contents.
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        }
    }
}

// Throws StoreBusy for a lock, so that the constructor tries again; other failures end the
// opening.
void ServiceStore::checkIntegrity(const QString& path) {
    // Only what SQLite finds wrong in the file itself makes it damaged: reading a store in WAL mode
    // needs its shared-memory file, which a full disk or a read-only folder refuses.
    auto unreadable = [&](int rc) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db_));
        if (isBusy(rc)) return std::make_exception_ptr(StoreBusy(error.toStdString()));
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
            return std::make_exception_ptr(damaged(path, error));
        return std::make_exception_ptr(
            failure(db_, rc, "cannot read " + quoted(path).toStdString() + " (" + error.toStdString() + "); nothing was changed."));
    };
    sqlite3_stmt* stmt = nullptr;
    const int prepared = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (prepared != SQLITE_OK) std::rethrow_exception(unreadable(prepared));
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // An intact file yields the single row "ok", a damaged one a row for each problem found.
        if (line != "ok") problems << line;
    }
    // The exception is built while the connection still holds this error's text, but thrown only
    // after the statement is finalised, so that the statement is not leaked.
    const std::exception_ptr failed = rc == SQLITE_DONE ? nullptr : unreadable(rc);
    sqlite3_finalize(stmt);
    if (failed) std::rethrow_exception(failed);
    if (!problems.isEmpty()) throw damaged(path, problems.mid(0, 3).join("; "));
}

// Must run inside the caller's write transaction. A file with our application id is accepted; one
// with id 0 and exactly our tables is stamped with the id; another id or other tables mean a
// foreign file. With id 0 and no tables, the file is filled only if the creation marker was there,
// and otherwise reported as having lost its contents.
void ServiceStore::adoptOrCreate(const QString& path, bool creationInterrupted) {
    Statement idRead(db_, "PRAGMA application_id");
    idRead.step();
    const qint64 applicationId = idRead.integer(0);
    QStringList tables;
    // The AUTOINCREMENT in outbox makes SQLite add its own sqlite_sequence table, which would
    // spoil the comparison if it were listed. Lists compare element by element, so the sorting has
    // to match the order in kTables.
    Statement list(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                        " ORDER BY name");
    while (list.step()) tables << list.text(0);

    if (applicationId == kApplicationId) return;
    if (applicationId == 0 && tables == kTables) {
        // 1346456662 is kApplicationId (0x50414c56) in decimal; the two must stay equal, or the
        // store would be refused as foreign at the next opening.
        exec("PRAGMA application_id = 1346456662");
        return;
    }
    if (applicationId != 0 || !tables.isEmpty())
        throw StoreError((quoted(path) + " is not a store of the local services (it belongs to another program);"
                          " nothing was changed. Move it aside, or use another data folder (PALVO_DATA_DIR).")
                             .toStdString());
    if (!creationInterrupted)
        throw StoreError((quoted(path) + " is empty: the accounts it held are lost; nothing was changed."
                          " Restore it from your copy, or move it aside to start afresh.")
                             .toStdString());
    for (const char* sql : kSchema) exec(sql);
    exec("PRAGMA application_id = 1346456662");
    // The key is inserted in the same transaction as the tables, so a store created here has both
    // or neither.
    QByteArray key(32, Qt::Uninitialized);
    randombytes_buf(key.data(), key.size());
    Statement(db_, "INSERT INTO secrets(name, value) VALUES('signing-key', ?1)").bindBlob(1, key).run();
}

ServiceStore::~ServiceStore() { sqlite3_close(db_); }

void ServiceStore::exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // Copied before the buffer SQLite allocated is freed.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        if (isBusy(rc)) throw StoreBusy(message);
        throw failure(db_, rc, message);
    }
}

// Adds the account or, for a known uid, replaces its email and password. Only a clash of uid is
// resolved this way: an email that belongs to another uid breaks the UNIQUE rule and throws.
void ServiceStore::putAccount(const QString& uid, const QString& email, const QString& password) {
    Statement(db_,
              "INSERT INTO accounts(uid, email, password_hash) VALUES(?1, ?2, ?3)"
              " ON CONFLICT(uid) DO UPDATE SET email = excluded.email, password_hash = excluded.password_hash")
        .bind(1, uid)
        .bind(2, email.toLower())
        .bind(3, hashPassword(password))
        .run();
}

std::optional<Account> ServiceStore::accountByEmail(const QString& email) const {
    Statement s(db_, "SELECT uid, email, password_hash FROM accounts WHERE email = ?1");
    // Lower-cased just as putAccount stores it, because the comparison in SQL is case-sensitive.
    s.bind(1, email.toLower());
    if (!s.step()) return std::nullopt;
    return Account{s.text(0), s.text(1), s.text(2)};
}

std::optional<Account> ServiceStore::accountByUid(const QString& uid) const {
    Statement s(db_, "SELECT uid, email, password_hash FROM accounts WHERE uid = ?1");
    s.bind(1, uid);
    if (!s.step()) return std::nullopt;
    return Account{s.text(0), s.text(1), s.text(2)};
}

// The returned string is the only plain copy of the token.
QString ServiceStore::issueToken(TokenKind kind, const QString& uid, qint64 lifetimeSeconds) {
    const QString token = randomToken();
    // Zero stands for no expiry, and a lifetime of 0 or less gives it. A lifetime of 3600 at
    // second 1000 stores 4600: consumeToken accepts the token at 4599 and refuses it at 4600.
    const qint64 expires = lifetimeSeconds > 0 ? QDateTime::currentSecsSinceEpoch() + lifetimeSeconds : 0;
    Statement(db_, "INSERT INTO tokens(hash, kind, uid, expires_at) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, tokenHash(token))
        .bind(2, QString::fromLatin1(kindName(kind)))
        .bind(3, uid)
        .bind(4, expires)
        .run();
    return token;
}

// A token works once: finding and deleting it are one statement, so of two callers with the same
// token only one gets the uid. An expired token is deleted too, while one presented as the wrong
// kind stays.
std::optional<QString> ServiceStore::consumeToken(TokenKind kind, const QString& token) {
    Statement s(db_, "DELETE FROM tokens WHERE hash = ?1 AND kind = ?2 RETURNING uid, expires_at");
    s.bind(1, tokenHash(token)).bind(2, QString::fromLatin1(kindName(kind)));
    if (!s.step()) return std::nullopt;
    const QString uid = s.text(0);
    const qint64 expires = s.integer(1);
    // Stepping to the end completes the delete, so that an error in it throws before the uid is
    // handed out; the destructor ignores what sqlite3_finalize returns.
    while (s.step()) {
    }
    if (expires != 0 && expires <= QDateTime::currentSecsSinceEpoch()) return std::nullopt;
    return uid;
}

void ServiceStore::record(const OutboxEntry& entry) {
    Statement(db_, "INSERT INTO outbox(time, channel, target, title, body) VALUES(?1, ?2, ?3, ?4, ?5)")
        .bind(1, entry.time.toUTC().toString(Qt::ISODateWithMs))
        .bind(2, entry.channel)
        .bind(3, entry.target)
        .bind(4, entry.title)
        .bind(5, entry.body)
        .run();
}

// Ordered by id, which is the order of recording, since two entries may share a millisecond.
QList<OutboxEntry> ServiceStore::outbox() const {
    Statement s(db_, "SELECT time, channel, target, title, body FROM outbox ORDER BY id");
    QList<OutboxEntry> entries;
    while (s.step()) {
        OutboxEntry e;
        e.time = QDateTime::fromString(s.text(0), Qt::ISODateWithMs);
        e.channel = s.text(1);
        e.target = s.text(2);
        if (!s.isNull(3)) e.title = s.text(3);
        e.body = s.text(4);
        entries.append(e);
    }
    return entries;
}

StoredFile ServiceStore::putFile(const QString& name, const QByteArray& bytes, const QString& contentType,
                                 const QString& downloadToken) {
    const auto existing = file(name);
    // A given token wins, then the one the file already has, so that replacing the bytes keeps the
    // old token valid; only a new file without one gets a random token.
    const QString token = !downloadToken.isEmpty() ? downloadToken : existing ? existing->downloadToken : randomToken(16);
    Statement(db_,
              "INSERT INTO files(name, content_type, token, bytes) VALUES(?1, ?2, ?3, ?4)"
              " ON CONFLICT(name) DO UPDATE SET content_type = excluded.content_type, token = excluded.token,"
              " bytes = excluded.bytes")
        .bind(1, name)
        .bind(2, contentType)
        .bind(3, token)
        .bindBlob(4, bytes)
        .run();
    return StoredFile{name, contentType, bytes.size(), token};
}

// Describes the file without fetching its contents; for a blob, length() counts bytes.
std::optional<StoredFile> ServiceStore::file(const QString& name) const {
    Statement s(db_, "SELECT name, content_type, length(bytes), token FROM files WHERE name = ?1");
    s.bind(1, name);
    if (!s.step()) return std::nullopt;
    return StoredFile{s.text(0), s.text(1), s.integer(2), s.text(3)};
}

// A missing file and an empty one both give an empty array; file() tells them apart.
QByteArray ServiceStore::fileBytes(const QString& name) const {
    Statement s(db_, "SELECT bytes FROM files WHERE name = ?1");
    s.bind(1, name);
    return s.step() ? s.blob(0) : QByteArray();
}

std::optional<QString> ServiceStore::mark(const QString& name) const {
    Statement s(db_, "SELECT value FROM marks WHERE name = ?1");
    s.bind(1, name);
    // An unset mark gives no value, unlike a mark set to an empty string.
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

void ServiceStore::setMark(const QString& name, const QString& value) {
    Statement(db_, "INSERT INTO marks(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = excluded.value")
        .bind(1, name)
        .bind(2, value)
        .run();
}

}  // namespace palvo::services
