#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <stdexcept>

#include "platform/http/http_client.h"


namespace palvo {

class Auth;

// A failed look-up of a stored file. `code` is "object-not-found", "unauthorized", "unauthenticated"
// or "network-request-failed" (and "unknown" for anything else).
class StorageException : public std::runtime_error {
public:
    StorageException(QString code, QString message)
        : std::runtime_error((code + ": " + message).toStdString()), code_(std::move(code)) {}
    const QString& code() const { return code_; }

private:
    QString code_;
};

struct StorageSettings {
    QString base;    // the file storage's address
    QString bucket;  // the storage bucket of the cloud options
};

// The file storage client: the download address of a stored file, asked as the signed-in user.
class Storage : public QObject {
public:
    Storage(StorageSettings settings, Auth& auth, QObject* parent = nullptr);

    // The process-wide client set by the host; throws StorageException("no-app") when none is set.
    static Storage& instance();
    static void setInstance(Storage* storage);  // not owned

    // `path` is relative to the storage root, such as "admins/<uid>/picture.png".
    QCoro::Task<QString> getDownloadURL(QString path);

private:
    StorageSettings settings_;
    Auth& auth_;
    HttpClient http_;
};

}  // namespace palvo
