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

// This desktop has no Secret Service at all (no session bus, or nothing owns or can start the
// service's bus name), told at once rather than after the answer timeout.
class SecretServiceMissing : public SecretServiceError {
public:
    using SecretServiceError::SecretServiceError;
};

// The Secret Service runs but will not keep the credential: its keyring is locked, or the user
// dismissed the prompt that unlocks or creates it, or left it unanswered.
class SecretServiceRefused : public SecretServiceError {
public:
    using SecretServiceError::SecretServiceError;
};

// Whether a Secret Service runs on the session bus or can be started there.
bool secretServiceIsPresent();

// Credentials in the desktop's Secret Service (the login keyring), one item per target name, each
// holding a credential blob. Nothing is ever written to a plain file: without a Secret Service a write
// fails and a read gives none. A call that gets no answer is given up after a while rather than
// waiting for ever (a locked keyring may be showing an unlock prompt nobody answers).

// Creates or replaces the item of `target`; throws SecretServiceError with the reason on failure,
// SecretServiceMissing when there is no Secret Service, SecretServiceRefused when its keyring refuses.
QCoro::Task<void> writeSecretServiceCredential(QString target, QByteArray blob);

// The blob of `target`, or none when there is no such item or it cannot be read.
QCoro::Task<std::optional<QByteArray>> readSecretServiceCredential(QString target);

}  // namespace palvo
