#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace palvo::services {

struct IdTokenClaims {
    QString uid;
    QString email;
    qint64 issuedAt = 0;   // seconds since the epoch
    qint64 expiresAt = 0;  // seconds since the epoch
};

// A JSON Web Token signed with HMAC-SHA256, carrying the claims a cloud ID token carries (sub, user_id,
// email, iat, exp, aud), so that clients read it the same way on either deployment.
QString mintIdToken(const IdTokenClaims& claims, const QString& projectId, const QByteArray& key);

// The claims of a token signed with the key and not yet expired at `now`; nothing otherwise.
std::optional<IdTokenClaims> verifyIdToken(const QString& token, const QByteArray& key, qint64 now);

}  // namespace palvo::services
