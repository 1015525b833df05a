#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// A price as written, kept exactly: mantissa × 10^-scale. Summing prices as binary doubles turns
// 10.004 + 10.004 into 20.007999…, which rounds to 20.01 only by luck; decimals never drift.
struct SaleAmount {
    __int128 mantissa = 0;
    int scale = 0;
};

// The decimal number that a price text begins with ("150 RON", "99.5", "-3", ".5"); nothing when the
// first word is no plain decimal number or has more digits than an exact sum can carry.
std::optional<SaleAmount> parseSaleAmount(QStringView priceText);
// The exact sum; nothing when it would no longer fit.
std::optional<SaleAmount> addSaleAmounts(const SaleAmount& a, const SaleAmount& b);
// Rounded to whole cents, halves away from zero (as a two-decimal text form rounds); nothing when
// the cents do not fit a 64-bit integer.
std::optional<std::int64_t> toCents(const SaleAmount& amount);
// The shortest decimal form with at least one decimal digit: 35000 -> "350.0", 9950 -> "99.5",
// 2001 -> "20.01".
QString centsText(std::int64_t cents);
