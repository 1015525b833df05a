/*
 * Serves stored files under one path in two ways: the bytes to whoever presents the file's
 * download token in the query, and the metadata to whoever presents an accepted ID token in the
 * authorization header. The address builder and the request handler mirror each other, one
 * encoding the file name into the path and the other decoding it, so a change to the path layout
 * must be made in both. Refusals leave as HttpError with a JSON body.
 */
#include "services/local/file_hosting.h"

#include "services/local/id_token.h"

#include <QDateTime>
#include <QUrl>

namespace palvo::services {

namespace {

Value storageError(int code, const QString& message) {
    return ValueMap{{"error", ValueMap{{"code", code}, {"message", message}}}};
}

}  // namespace

QString downloadUrl(const QString& storageBase, const QString& bucket, const StoredFile& file) {
    // The encoding covers slashes too: "gyms/a.png" becomes "gyms%2Fa.png", so a name stays one
    // path segment.
    return storageBase + "/v0/b/" + bucket + "/o/" + QString::fromLatin1(QUrl::toPercentEncoding(file.name)) +
           "?alt=media&token=" + file.downloadToken;
}

HttpReply storageObject(const HttpRequest& request, ServiceContext& context, const QString& objectPath) {
    const QString prefix = "/v0/b/" + context.config.storageBucket + "/o/";
    if (!objectPath.startsWith(prefix)) throw HttpError(404, storageError(404, "Not Found."));
    const QString name = QUrl::fromPercentEncoding(objectPath.mid(prefix.size()).toLatin1());
    if (name.isEmpty()) throw HttpError(400, storageError(400, "Invalid object name."));

    if (request.query.queryItemValue("alt") == "media") {
        const auto file = context.store.file(name);
        // An unknown file and a wrong token answer alike, so names cannot be probed.
        if (!file || !secretMatches(request.query.queryItemValue("token").toUtf8(), file->downloadToken.toUtf8()))
            throw HttpError(403, storageError(403, "Permission denied."));
        return HttpReply{200, file->contentType.toUtf8(), context.store.fileBytes(name)};
    }

    const QByteArray authorization = request.header("authorization");
    // The token is what follows the first space: "Bearer abc" gives "abc". Without a space it
    // stays empty.
    const int space = authorization.indexOf(' ');
    const QString idToken = space > 0 ? QString::fromLatin1(authorization.mid(space + 1)) : QString();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto claims = context.config.identityEmulator
                            ? readEmulatorIdToken(idToken, context.config.projectId, now)
                            : verifyIdToken(idToken, context.store.signingKey(), now);
    // The emulator's tokens carry no signature: at least they must name an account of these services.
    if (!claims || (context.config.identityEmulator && !context.store.accountByUid(claims->uid)))
        throw HttpError(403, storageError(403, "Permission denied."));
    // Looked up only after the token check, so a caller without valid claims gets 403 whether or
    // not the file exists.
    const auto file = context.store.file(name);
    if (!file) throw HttpError(404, storageError(404, "Not Found."));
    return jsonReply(ValueMap{
        {"name", file->name},
        {"bucket", context.config.storageBucket},
        {"contentType", file->contentType},
        {"size", QString::number(file->size)},
        {"downloadTokens", file->downloadToken},
    });
}

}  // namespace palvo::services
