#pragma once

#include <QString>

namespace palvo::services {

// Argon2id (libsodium's interactive limits), in libsodium's encoded form that carries its own salt.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& password, const QString& encodedHash);

}  // namespace palvo::services
