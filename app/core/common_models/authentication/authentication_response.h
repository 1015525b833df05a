#pragma once

#include "platform/value/value.h"

#include <QString>
#include <optional>

namespace palvo {

// The "data" object of the sign-in answer. The text form never shows the tokens.
struct AuthenticationResponse {
    std::optional<QString> kind;
    std::optional<QString> localId;
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> idToken;
    std::optional<bool> registered;
    std::optional<QString> refreshToken;
    std::optional<QString> expiresIn;

    // Absent keys give empty fields; a value of another kind throws ModelReadError.
    static AuthenticationResponse fromJson(const ValueMap& json, const QString& source = QStringLiteral("authentication response"));
    ValueMap toJson() const;
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const AuthenticationResponse&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::AuthenticationResponse> {
    std::size_t operator()(const palvo::AuthenticationResponse& m) const noexcept { return m.hash(); }
};
