#pragma once

#include <QString>

namespace palvo {

// The signed-in account as the authentication client knows it.
struct AuthUser {
    QString uid;
    QString email;
    bool operator==(const AuthUser&) const = default;
};

}  // namespace palvo
