#pragma once

#include "platform/value/value.h"

#include <QString>
#include <optional>

namespace palvo {

// The answer of the token exchange: a custom token for the cloud sign-in and the renewed refresh
// token. The text form never shows the tokens.
struct AccessTokenResponse {
    std::optional<bool> success;
    std::optional<QString> refreshToken;
    std::optional<QString> customToken;
    std::optional<QString> message;

    // Absent keys give empty fields; a value of another kind throws ModelReadError.
    static AccessTokenResponse fromJson(const ValueMap& json, const QString& source = QStringLiteral("access token response"));
    ValueMap toJson() const;
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const AccessTokenResponse&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::AccessTokenResponse> {
    std::size_t operator()(const palvo::AccessTokenResponse& m) const noexcept { return m.hash(); }
};
