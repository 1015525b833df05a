#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

#include <QCoroTask>

namespace palvo {

class SecretServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Credentials in the desktop's Secret Service (the login keyring), one item per target name, each
// holding a credential blob. Nothing is ever written to a plain file: without a Secret Service a write
// fails and a read gives none. A call that gets no answer is given up after a while rather than
// waiting for ever (a locked keyring may be showing an unlock prompt nobody answers).

// Creates or replaces the item of `target`; throws SecretServiceError with the reason on failure.
QCoro::Task<void> writeSecretServiceCredential(QString target, QByteArray blob);

// The blob of `target`, or none when there is no such item or it cannot be read.
QCoro::Task<std::optional<QByteArray>> readSecretServiceCredential(QString target);

}  // namespace palvo
