#include "services/local/sign_in_tickets.h"

#include <QtEndian>
#include <sodium.h>
#include <stdexcept>

namespace palvo::services {

namespace {

// nonce, when issued (ms on the server's clock), signature
constexpr int kNonceBytes = 8, kTimeBytes = 8, kSignedBytes = kNonceBytes + kTimeBytes;
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

SignInTickets::SignInTickets() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
    static_assert(sizeof key_ == crypto_auth_KEYBYTES);
    crypto_auth_keygen(key_);
    clock_.start();
}

QByteArray SignInTickets::issue() {
    QByteArray raw(kSignedBytes + crypto_auth_BYTES, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(raw.data());
    randombytes_buf(bytes, kNonceBytes);
    qToBigEndian<qint64>(clock_.elapsed(), bytes + kNonceBytes);
    crypto_auth(bytes + kSignedBytes, bytes, kSignedBytes, key_);
    return raw.toBase64(kEncoding);
}

// The ticket's signed part when it is this server's and due, else empty; `expires` says until when.
QByteArray SignInTickets::read(const QByteArray& ticket, qint64& expires) const {
    const auto result = QByteArray::fromBase64Encoding(ticket, kEncoding | QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& decoded = result.decoded;
    if (!result || decoded.size() != kSignedBytes + crypto_auth_BYTES) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(decoded.constData());
    if (crypto_auth_verify(bytes + kSignedBytes, bytes, kSignedBytes, key_) != 0) return {};
    const qint64 due = qFromBigEndian<qint64>(bytes + kNonceBytes) + kDueAfterSeconds * 1000;
    const qint64 now = clock_.elapsed();
    expires = due + kValidSeconds * 1000;
    if (now < due || now >= expires) return {};
    // Kept by what was signed, not by its text: one ticket can be spelled in more than one way.
    return decoded.first(kSignedBytes);
}

bool SignInTickets::due(const QByteArray& ticket) const {
    qint64 expires;
    const QByteArray signedPart = read(ticket, expires);
    return !signedPart.isEmpty() && !taken_.contains(signedPart);
}

bool SignInTickets::take(const QByteArray& ticket) {
    qint64 expires;
    const QByteArray signedPart = read(ticket, expires);
    if (signedPart.isEmpty() || taken_.contains(signedPart)) return false;
    // Those taken are kept until they expire; a few per check, so an occasional sweep bounds them.
    if (++takenSincePurge_ >= 64) {
        takenSincePurge_ = 0;
        const qint64 now = clock_.elapsed();
        taken_.removeIf([now](const auto& entry) { return entry.value() <= now; });
    }
    taken_.insert(signedPart, expires);
    return true;
}

}  // namespace palvo::services
