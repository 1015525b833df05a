#pragma once

#include <QString>
#include <stdexcept>

namespace palvo {

// A refusal of the authentication service or a failed request. `code` is the client's short code
// ("invalid-email", "user-not-found", "missing-email", "invalid-custom-token", "network-request-failed"...).
class AuthException : public std::runtime_error {
public:
    AuthException(QString code, QString message)
        : std::runtime_error((code + ": " + message).toStdString()), code_(std::move(code)), message_(std::move(message)) {}
    const QString& code() const { return code_; }
    const QString& message() const { return message_; }

private:
    QString code_;
    QString message_;
};

// The client's code for an error message of the service ("EMAIL_NOT_FOUND" gives "user-not-found").
QString authErrorCode(const QString& serviceMessage, int httpStatus = 400);

}  // namespace palvo
