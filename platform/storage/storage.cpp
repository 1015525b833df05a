/*
 * Builds a file's download address in three steps: get the user's ID token, fetch the file's
 * metadata with it, and append the download token found there to the metadata URL. Failures along
 * the way become a StorageException whose code tells the caller which kind it was.
 */
#include "platform/storage/storage.h"

#include "platform/auth/auth.h"
#include "platform/value/json_codec.h"

#include <QPointer>
#include <QUrl>

namespace palvo {

namespace {
Storage* g_instance = nullptr;

QString objectUrl(const StorageSettings& settings, const QString& path) {
    QString name = path;
    while (name.startsWith('/')) name.remove(0, 1);
    // Slashes are encoded too, so the whole name is one path segment: "/admins/7/a.png" ends as
    // admins%2F7%2Fa.png.
    return settings.base + "/v0/b/" + settings.bucket + "/o/" + QString::fromLatin1(QUrl::toPercentEncoding(name));
}
}  // namespace

Storage::Storage(StorageSettings settings, Auth& auth, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), auth_(auth) {}

Storage& Storage::instance() {
    if (!g_instance) throw StorageException("no-app", "the file storage client is not set up");
    return *g_instance;
}

// Null is accepted and makes instance() throw again.
void Storage::setInstance(Storage* storage) { g_instance = storage; }

QCoro::Task<QString> Storage::getDownloadURL(QString path) {
    // The client may be destroyed while the coroutine is suspended; QPointer then turns null,
    // which is checked before members are used again.
    QPointer<Storage> self(this);
    QString idToken;
    try {
        idToken = co_await auth_.idToken();
    } catch (const AuthException& error) {
        // No answer from the identity service is no refusal: keep the cause.
        throw StorageException(error.code() == "network-request-failed" ? error.code() : QStringLiteral("unauthenticated"),
                               error.message());
    }
    if (!self) throw StorageException("unknown", "the file storage client is gone");
    const QString url = objectUrl(settings_, path);
    // Built before the co_await: g++ 12 cannot compile a braced list inside one.
    const HttpHeaders headers{{QStringLiteral("Authorization"), QStringLiteral("Firebase ") + idToken}};
    // From here on only locals and the path parameter are used, not members.
    const HttpResponse response = co_await http_.get(QUrl(url), headers);
    const int status = response.status;
    const QByteArray& body = response.body;
    // Status 0 means no HTTP answer came, so the cause is in response.error.
    if (status == 0) throw StorageException("network-request-failed", response.error);
    if (status == 404) throw StorageException("object-not-found", "no file at " + path);
    // Both mean the server turned down the token sent; "unauthenticated" is kept for having no
    // token to send.
    if (status == 401 || status == 403) throw StorageException("unauthorized", "no access to " + path);
    if (status != 200) throw StorageException("unknown", QStringLiteral("HTTP %1 for %2").arg(status).arg(path));
    QString tokens;
    try {
        const Value metadata = fromJson(body);
        const Value* value = metadata.toMap().find("downloadTokens");
        // A missing or non-string field leaves tokens empty and is reported by the check for an
        // empty token below.
        if (value && value->isString()) tokens = value->toString();
    } catch (const std::exception& error) {
        throw StorageException("unknown", QString("unreadable metadata: ") + error.what());
    }
    // A file may have several tokens, comma-separated; any of them opens it.
    const QString token = tokens.section(',', 0, 0);
    if (token.isEmpty()) throw StorageException("unknown", "the file " + path + " has no download token");
    // alt=media asks for the file's content; the same URL without it gives the metadata.
    co_return url + "?alt=media&token=" + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

}  // namespace palvo
