/*
 * Turns a password into a salted Argon2id string and checks a password against one; the string
 * carries its own cost limits, so strings made under other limits still verify.
 */
#include "services/local/password_hash.h"

#include <sodium.h>
#include <stdexcept>

namespace palvo::services {

QString hashPassword(const QString& password) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& password, const QString& encodedHash) {
    // Without a working libsodium no password matches: the failure reads as a wrong password here,
    // whereas hashPassword throws.
    if (sodium_init() < 0) return false;
    const QByteArray utf8 = password.toUtf8();
    const QByteArray hash = encodedHash.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), utf8.size()) == 0;
}

}  // namespace palvo::services
