#pragma once

#include "platform/firestore/sqlite/write_fault.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

struct sqlite3;

namespace palvo::services {

class StoreError : public std::runtime_error {
public:
    // What the services answer for it: a full disk and a store that cannot be written are the
    // machine's state, not a fault of the request or of the file.
    using Cause = firestore::WriteFault;
    explicit StoreError(const std::string& message, Cause cause = Cause::Other)
        : std::runtime_error(message), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

struct Account {
    QString uid;
    QString email;
    QString passwordHash;  // Argon2id, encoded
};

// One message that would have left the machine: a push notification or an e-mail.
struct OutboxEntry {
    QDateTime time;
    QString channel;  // "token", "topic" or "email"
    QString target;
    std::optional<QString> title;
    QString body;
};

struct StoredFile {
    QString name;
    QString contentType;
    qint64 size = 0;
    QString downloadToken;
};

enum class TokenKind { Refresh, Custom };

// What the local services keep apart from the document collections the console reads: the accounts
// with their password hashes, the live tokens (hashed), the outbox, the hosted files and the signing key.
// One SQLite file in the data folder; every statement binds its parameters.
//
// Opening checks the whole file first and writes nothing to a file that is damaged, belongs to another
// program, or is empty without our creation having been interrupted: those throw StoreError naming
// the file and what to do. A full disk or a file or folder that cannot be written is told as such,
// at opening and on every write (see StoreError::Cause); a failed write changes nothing. The file and
// the folder are private to the user (see private_files.h).
class ServiceStore {
public:
    explicit ServiceStore(const QString& dataDir);
    ~ServiceStore();
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    // Adds an account or replaces the password of the one with this uid; the password is hashed here.
    void putAccount(const QString& uid, const QString& email, const QString& password);
    std::optional<Account> accountByEmail(const QString& email) const;  // e-mail compared ignoring case
    std::optional<Account> accountByUid(const QString& uid) const;

    // A fresh random token for the uid; only its hash is stored. lifetimeSeconds 0 means no expiry.
    QString issueToken(TokenKind kind, const QString& uid, qint64 lifetimeSeconds = 0);
    // The uid of a live token, which stops working at once (tokens are single use).
    std::optional<QString> consumeToken(TokenKind kind, const QString& token);

    void record(const OutboxEntry& entry);
    QList<OutboxEntry> outbox() const;

    // Stores (or replaces) a hosted file. Without a token given, a new file gets a random one and a
    // replaced file keeps its own.
    StoredFile putFile(const QString& name, const QByteArray& bytes, const QString& contentType,
                       const QString& downloadToken = {});
    std::optional<StoredFile> file(const QString& name) const;
    QByteArray fileBytes(const QString& name) const;

    // The key that signs ID tokens, drawn at random when the store is created.
    QByteArray signingKey() const { return signingKey_; }

    // Free-form marks such as "demo seeded".
    std::optional<QString> mark(const QString& name) const;
    void setMark(const QString& name, const QString& value);

private:
    void exec(const char* sql);
    void checkIntegrity(const QString& path);
    void adoptOrCreate(const QString& path, bool creationInterrupted);
    sqlite3* db_ = nullptr;
    QByteArray signingKey_;
};

// Random URL-safe text of `bytes` random bytes.
QString randomToken(int bytes = 32);

}  // namespace palvo::services
