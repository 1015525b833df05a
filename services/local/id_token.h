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

// A custom token for the identity service's emulator, which takes them unsigned ("alg": "none"): the
// stand-in services of a cloud deployment on this machine hold no service-account key to sign with.
QString mintEmulatorCustomToken(const QString& uid, qint64 issuedAt, qint64 lifetime);

// The claims of an ID token the identity service's emulator issued for the project, not yet expired at
// `now`. The emulator signs nothing, so this checks the form, the audience and the time only.
std::optional<IdTokenClaims> readEmulatorIdToken(const QString& token, const QString& projectId, qint64 now);

}  // namespace palvo::services
