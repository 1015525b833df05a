#pragma once

// The embedded back end: one SQLite file (WAL mode) in the application's data directory, or an
// in-memory database for tests. Only the host, the local services and tests include this header.

#include "platform/firestore/backend.h"

#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class QTimer;

namespace palvo {

class SqliteBackend : public Backend {
public:
    // Opens or creates the store file. A damaged or non-database file throws
    // FirestoreError(DataLoss); a SQLite file of another program throws FailedPrecondition. The file
    // is never reset or changed in those cases.
    static std::shared_ptr<SqliteBackend> open(const QString& filePath);
    static std::shared_ptr<SqliteBackend> openInMemory();
    // <application data directory>/firestore.sqlite
    static QString defaultPath();

    ~SqliteBackend() override;

    // How often another process's writes are looked for (file-backed stores only; default 100 ms).
    void setPollInterval(int milliseconds);
    const QString& filePath() const { return path_; }

    std::optional<ValueMap> getDocument(const QString& path) override;
    std::vector<StoredDocument> listCollection(const QString& collectionPath) override;
    // Narrows the rows in SQL by the first plain-text equality filter, then applies the shared rules.
    std::vector<StoredDocument> runQuery(const QuerySpec& query) override;
    void commit(const std::vector<Write>& writes) override;
    void setChangeHandler(std::function<void(const ChangeNotice&)> handler) override;

    // Checks for writes of other processes now (the poll timer calls this).
    void pollExternalChanges();

private:
    SqliteBackend() = default;
    void initialise(const QString& filePath, bool inMemory);
    sqlite3_stmt* prepare(const char* sql);
    [[noreturn]] void fail(const QString& what, int rc) const;
    void exec(const char* sql);
    std::optional<ValueMap> readDocument(const QString& path);
    std::vector<StoredDocument> readRows(sqlite3_stmt* stmt, const QString& what);
    std::int64_t dataVersion();

    sqlite3* db_ = nullptr;
    QString path_;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* listStmt_ = nullptr;
    sqlite3_stmt* filterStmt_ = nullptr;
    sqlite3_stmt* upsertStmt_ = nullptr;
    sqlite3_stmt* deleteStmt_ = nullptr;
    sqlite3_stmt* versionStmt_ = nullptr;
    std::int64_t lastDataVersion_ = 0;
    std::unique_ptr<QTimer> pollTimer_;
    std::function<void(const ChangeNotice&)> handler_;
};

}  // namespace palvo
