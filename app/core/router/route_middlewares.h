#pragma once

#include <QString>
#include <optional>

// Keeps navigation away from every route but "/" until the loading screen has run.
class ForceRedirectToLoadApp {
public:
    std::optional<QString> redirect(const QString& route) const;
};

// Keeps a signed-out user off "/dashboard" (and only "/dashboard").
class AuthGuard {
public:
    std::optional<QString> redirect(const QString& route) const;
};
