#include "platform/firestore/sqlite/sqlite_backend.h"

#include "platform/value/json_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <sqlite3.h>

namespace palvo {

namespace {
using Code = FirestoreError::Code;

constexpr int kApplicationId = 0x50414C56;  // "PALV"
constexpr int kSchemaVersion = 1;

// Binds a QString as UTF-8 text; SQLite copies it.
void bindText(sqlite3_stmt* stmt, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* stmt, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

struct Reset {
    sqlite3_stmt* stmt;
    ~Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};
}  // namespace

QString SqliteBackend::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/firestore.sqlite";
}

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

SqliteBackend::~SqliteBackend() {
    pollTimer_.reset();
    for (auto* stmt : {getStmt_, listStmt_, filterStmt_, upsertStmt_, deleteStmt_, versionStmt_}) sqlite3_finalize(stmt);
    if (db_) sqlite3_close_v2(db_);
}

void SqliteBackend::fail(const QString& what, int rc) const {
    const QString message = QString("%1 (%2: %3)").arg(what, path_, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: throw FirestoreError(Code::DataLoss, "the document store is damaged or not a database: " + message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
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
    sqlite3_free(error);
    if (rc != SQLITE_OK) fail(QString("cannot run \"%1\"").arg(sql), rc);
}

sqlite3_stmt* SqliteBackend::prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(QString("cannot prepare \"%1\"").arg(sql), rc);
    return stmt;
}

void SqliteBackend::initialise(const QString& filePath, bool inMemory) {
    path_ = filePath;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    const QFileInfo info(filePath);
    if (inMemory || !info.exists() || info.size() == 0) {
        flags |= SQLITE_OPEN_CREATE;
        if (!inMemory) QDir().mkpath(info.absolutePath());
    }
    const QByteArray name = filePath.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) fail("cannot open the document store", rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);

    // Look before touching: a foreign or damaged file is reported, never reset.
    auto pragmaInt = [&](const char* sql) {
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
    };
    const auto applicationId = pragmaInt("PRAGMA application_id");
    const auto tables = pragmaInt("SELECT count(*) FROM sqlite_master");
    if (applicationId == 0 && tables == 0) {
        if (!inMemory) exec("PRAGMA journal_mode=WAL");
        exec("BEGIN IMMEDIATE");
        try {
            exec("CREATE TABLE documents ("
                 " path TEXT PRIMARY KEY NOT NULL,"
                 " parent TEXT NOT NULL,"
                 " id TEXT NOT NULL,"
                 " data TEXT NOT NULL) WITHOUT ROWID");
            exec("CREATE INDEX documents_by_parent ON documents (parent, id)");
            exec(QString("PRAGMA application_id=%1").arg(kApplicationId).toUtf8().constData());
            exec(QString("PRAGMA user_version=%1").arg(kSchemaVersion).toUtf8().constData());
            exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } else if (applicationId != kApplicationId) {
        throw FirestoreError(Code::FailedPrecondition,
                             QString("%1 is a database of another program, not a document store; it was left untouched")
                                 .arg(filePath));
    } else if (pragmaInt("PRAGMA user_version") > kSchemaVersion) {
        throw FirestoreError(Code::FailedPrecondition,
                             QString("%1 was written by a newer version of the console").arg(filePath));
    } else {
        sqlite3_stmt* stmt = nullptr;
        int r = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
        QString result;
        if (r == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) result = columnText(stmt, 0);
        sqlite3_finalize(stmt);
        if (r != SQLITE_OK) fail("cannot check the document store", r);
        if (result != "ok")
            throw FirestoreError(Code::DataLoss, QString("the document store %1 is damaged: %2").arg(filePath, result));
        if (!inMemory) exec("PRAGMA journal_mode=WAL");
    }
    exec("PRAGMA synchronous=FULL");  // an acknowledged write survives a power cut

    getStmt_ = prepare("SELECT data FROM documents WHERE path = ?1");
    listStmt_ = prepare("SELECT path, data FROM documents WHERE parent = ?1 ORDER BY id");
    filterStmt_ = prepare("SELECT path, data FROM documents WHERE parent = ?1 AND json_extract(data, ?2) = ?3 ORDER BY id");
    upsertStmt_ = prepare("INSERT INTO documents (path, parent, id, data) VALUES (?1, ?2, ?3, ?4) "
                          "ON CONFLICT (path) DO UPDATE SET data = excluded.data");
    deleteStmt_ = prepare("DELETE FROM documents WHERE path = ?1");
    versionStmt_ = prepare("PRAGMA data_version");
    lastDataVersion_ = dataVersion();

    if (!inMemory) {
        pollTimer_ = std::make_unique<QTimer>();
        pollTimer_->setInterval(100);
        QObject::connect(pollTimer_.get(), &QTimer::timeout, [this] {
            try {
                pollExternalChanges();
            } catch (const FirestoreError& e) {
                qWarning("firestore: %s", e.what());
            }
        });
        pollTimer_->start();
    }
}

void SqliteBackend::setPollInterval(int milliseconds) {
    if (pollTimer_) pollTimer_->setInterval(milliseconds);
}

std::int64_t SqliteBackend::dataVersion() {
    Reset reset{versionStmt_};
    const int rc = sqlite3_step(versionStmt_);
    if (rc != SQLITE_ROW) fail("cannot read the data version", rc);
    return sqlite3_column_int64(versionStmt_, 0);
}

void SqliteBackend::pollExternalChanges() {
    const auto version = dataVersion();
    if (version == lastDataVersion_) return;
    lastDataVersion_ = version;
    if (handler_) handler_(ChangeNotice{true, {}});
}

std::optional<ValueMap> SqliteBackend::readDocument(const QString& path) {
    Reset reset{getStmt_};
    bindText(getStmt_, 1, path);
    const int rc = sqlite3_step(getStmt_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail("cannot read " + path, rc);
    const QByteArray json(reinterpret_cast<const char*>(sqlite3_column_blob(getStmt_, 0)), sqlite3_column_bytes(getStmt_, 0));
    try {
        Value value = fromJson(json);
        if (!value.isMap()) throw JsonError("not a map");
        return std::move(value.toMap());
    } catch (const JsonError& e) {
        throw FirestoreError(Code::DataLoss, QString("stored document %1 cannot be read: %2").arg(path, e.what()));
    }
}

std::optional<ValueMap> SqliteBackend::getDocument(const QString& path) {
    firestore::splitPath(path);
    return readDocument(path);
}

std::vector<StoredDocument> SqliteBackend::readRows(sqlite3_stmt* stmt, const QString& what) {
    std::vector<StoredDocument> out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        StoredDocument doc;
        doc.path = columnText(stmt, 0);
        const QByteArray json(reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 1)), sqlite3_column_bytes(stmt, 1));
        try {
            Value value = fromJson(json);
            if (!value.isMap()) throw JsonError("not a map");
            doc.data = std::move(value.toMap());
        } catch (const JsonError& e) {
            throw FirestoreError(Code::DataLoss, QString("stored document %1 cannot be read: %2").arg(doc.path, e.what()));
        }
        out.push_back(std::move(doc));
    }
    if (rc != SQLITE_DONE) fail("cannot read " + what, rc);
    return out;
}

std::vector<StoredDocument> SqliteBackend::listCollection(const QString& collectionPath) {
    firestore::splitPath(collectionPath);
    Reset reset{listStmt_};
    bindText(listStmt_, 1, collectionPath);
    return readRows(listStmt_, collectionPath);
}

std::vector<StoredDocument> SqliteBackend::runQuery(const QuerySpec& query) {
    firestore::splitPath(query.collectionPath);
    // A text filter on plain field names can be narrowed by SQLite's JSON reader: a stored text value
    // is a JSON string, and nothing else extracts as that text. The shared rules still decide.
    static const QRegularExpression plain("^[A-Za-z0-9_]+$");
    for (const auto& filter : query.filters) {
        if (!filter.value.isString()) continue;
        QString jsonPath = "$";
        bool ok = true;
        for (const auto& segment : filter.field) {
            if (!plain.match(segment).hasMatch() || segment.startsWith("__")) { ok = false; break; }
            jsonPath += "." + segment;
        }
        if (!ok) continue;
        Reset reset{filterStmt_};
        bindText(filterStmt_, 1, query.collectionPath);
        bindText(filterStmt_, 2, jsonPath);
        bindText(filterStmt_, 3, filter.value.toString());
        return firestore::evaluateQuery(readRows(filterStmt_, query.collectionPath), query);
    }
    return Backend::runQuery(query);
}

void SqliteBackend::commit(const std::vector<Write>& writes) {
    for (const auto& w : writes) firestore::validateWrite(w);
    const Timestamp now = firestore::currentTimestamp();
    QStringList changed;
    exec("BEGIN IMMEDIATE");
    try {
        firestore::checkPreconditions(writes, [this](const QString& path) { return readDocument(path); });
        for (const auto& w : writes) {
            if (w.kind == Write::Kind::Verify) continue;
            const auto before = readDocument(w.path);
            const auto after = firestore::applyWrite(before, w, now);
            if (after) {
                Reset reset{upsertStmt_};
                bindText(upsertStmt_, 1, w.path);
                bindText(upsertStmt_, 2, firestore::collectionPathOf(w.path));
                bindText(upsertStmt_, 3, firestore::idOf(w.path));
                const QByteArray json = toJson(Value(*after));
                sqlite3_bind_text(upsertStmt_, 4, json.constData(), int(json.size()), SQLITE_TRANSIENT);
                const int rc = sqlite3_step(upsertStmt_);
                if (rc != SQLITE_DONE) fail("cannot write " + w.path, rc);
            } else if (before) {
                Reset reset{deleteStmt_};
                bindText(deleteStmt_, 1, w.path);
                const int rc = sqlite3_step(deleteStmt_);
                if (rc != SQLITE_DONE) fail("cannot delete " + w.path, rc);
            }
            if (before != after) changed << w.path;
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (handler_ && !changed.isEmpty()) handler_(ChangeNotice{false, changed});
}

void SqliteBackend::setChangeHandler(std::function<void(const ChangeNotice&)> handler) {
    handler_ = std::move(handler);
}

}  // namespace palvo
