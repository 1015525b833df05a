/*
 * Builds and reads three-part web tokens: header and payload as JSON, each in base64url, joined by
 * dots, then a signature that may be empty. One pair of functions mints and verifies tokens under
 * an HMAC-SHA256 key, so both sides must hold the same key bytes. The other pair handles the
 * emulator's unsigned form, where nothing ties the claims to a key. The readers return an empty
 * optional for a token they turn down, and take the current time from the caller, in epoch
 * seconds.
 */
#include "services/local/id_token.h"

#include "platform/value/json_codec.h"

#include <QStringList>
#include <sodium.h>

namespace palvo::services {

namespace {

// Encoding and decoding share these options. Padding is left out because JWT parts carry none, and
// the URL alphabet keeps '+' and '/' out of the token.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Returns the raw 32-byte MAC, which becomes 43 characters once encoded. The init, update and
// final calls are used because they take a key of whatever length, while libsodium's one-shot call
// expects exactly 32 bytes.
QByteArray signature(const QByteArray& signingInput, const QByteArray& key) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.constData()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(signingInput.constData()),
                                  signingInput.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return QByteArray(reinterpret_cast<const char*>(mac), sizeof mac);
}

}  // namespace

QString mintIdToken(const IdTokenClaims& claims, const QString& projectId, const QByteArray& key) {
    const QByteArray header = toJson(ValueMap{{"alg", "HS256"}, {"typ", "JWT"}});
    const QByteArray payload = toJson(ValueMap{
        {"iss", "palvo-local/" + projectId},
        {"aud", projectId},
        {"auth_time", Value(std::int64_t(claims.issuedAt))},
        {"user_id", claims.uid},
        {"sub", claims.uid},
        {"iat", Value(std::int64_t(claims.issuedAt))},
        {"exp", Value(std::int64_t(claims.expiresAt))},
        {"email", claims.email},
        {"firebase", ValueMap{{"sign_in_provider", "custom"}}},
    });
    // The MAC covers the encoded text, dot included, not the JSON, so a verifier never has to
    // reproduce the same JSON bytes.
    const QByteArray input = header.toBase64(kBase64Url) + '.' + payload.toBase64(kBase64Url);
    return QString::fromLatin1(input + '.' + signature(input, key).toBase64(kBase64Url));
}

std::optional<IdTokenClaims> verifyIdToken(const QString& token, const QByteArray& key, qint64 now) {
    const QStringList parts = token.split('.');
    if (parts.size() != 3) return std::nullopt;
    // Taken from the token as received; decoding and encoding again could change the bytes and
    // break the match.
    const QByteArray input = (parts[0] + '.' + parts[1]).toLatin1();
    const QByteArray presented = QByteArray::fromBase64(parts[2].toLatin1(), kBase64Url);
    const QByteArray expected = signature(input, key);
    // The sizes must be compared first, since sodium_memcmp reads the same number of bytes from
    // both buffers. It takes constant time, so timing does not tell how many leading bytes
    // matched.
    if (presented.size() != expected.size() ||
        sodium_memcmp(presented.constData(), expected.constData(), expected.size()) != 0)
        return std::nullopt;
    try {
        const ValueMap payload = fromJson(QByteArray::fromBase64(parts[1].toLatin1(), kBase64Url)).toMap();
        // The reference points into payload, so it is good only while that map lives; the claims
        // copy what they need.
        auto at = [&](const char* key) -> const Value& {
            const Value* value = payload.find(key);
            if (!value) throw ValueTypeError(key);
            return *value;
        };
        IdTokenClaims claims{at("sub").toString(), at("email").toString(), at("iat").toInt(), at("exp").toInt()};
        // The expiry second itself is already too late: with exp 1000 a token passes at 999 and
        // fails at 1000.
        if (claims.expiresAt <= now) return std::nullopt;
        return claims;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString mintEmulatorCustomToken(const QString& uid, qint64 issuedAt, qint64 lifetime) {
    const QByteArray header = toJson(ValueMap{{"alg", "none"}, {"typ", "JWT"}});
    const QByteArray payload = toJson(ValueMap{
        {"aud", "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit"},
        {"iat", Value(std::int64_t(issuedAt))},
        {"exp", Value(std::int64_t(issuedAt + lifetime))},
        {"iss", "palvo-local"},
        {"sub", "palvo-local"},
        {"uid", uid},
    });
    // The closing dot stays although no signature follows, because the form needs three parts;
    // splitting "a.b." gives "a", "b" and an empty string.
    return QString::fromLatin1(header.toBase64(kBase64Url) + '.' + payload.toBase64(kBase64Url) + '.');
}

std::optional<IdTokenClaims> readEmulatorIdToken(const QString& token, const QString& projectId, qint64 now) {
    const QStringList parts = token.split('.');
    if (parts.size() != 3) return std::nullopt;
    try {
        const ValueMap header = fromJson(QByteArray::fromBase64(parts[0].toLatin1(), kBase64Url)).toMap();
        const ValueMap payload = fromJson(QByteArray::fromBase64(parts[1].toLatin1(), kBase64Url)).toMap();
        auto at = [](const ValueMap& map, const char* key) -> const Value& {
            const Value* value = map.find(key);
            if (!value) throw ValueTypeError(key);
            return *value;
        };
        if (at(header, "alg").toString() != "none" || at(payload, "aud").toString() != projectId) return std::nullopt;
        const Value* email = payload.find("email");
        // Unlike in verifyIdToken, a missing or non-text email is accepted here and becomes an
        // empty string, while sub, iat and exp remain required.
        IdTokenClaims claims{at(payload, "sub").toString(), email && email->isString() ? email->toString() : QString(),
                             at(payload, "iat").toInt(), at(payload, "exp").toInt()};
        if (claims.uid.isEmpty() || claims.expiresAt <= now) return std::nullopt;
        return claims;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace palvo::services
