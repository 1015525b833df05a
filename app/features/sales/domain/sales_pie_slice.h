#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

// One subscription title of a pie of sales: how many payments carried it, and its colour.
struct SalesPieSlice {
    QString subscriptionName;
    std::int64_t appearances = 0;
    std::optional<QColor> color;  // none: drawn in the fallback red

    bool operator==(const SalesPieSlice&) const = default;
};
