/*
 * Does decimal arithmetic on whole numbers: a price text becomes a mantissa and a scale, sums
 * bring both sides to the larger scale, and cents are rounded only at the end. The 36-digit limit,
 * kept by parsing and adding alike, is what keeps the 128-bit steps from overflowing. A value that
 * does not fit gives nothing instead of a wrong figure.
 */
#include "app/features/sales/domain/sale_amount.h"

#include <algorithm>
#include <limits>

namespace {

// 36 digits stay well inside a signed 128-bit integer (about 1.7 × 10^38) and leave room to add.
constexpr int kMaxDigits = 36;

__int128 pow10(int exponent) {
    __int128 result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

int digitCount(__int128 value) {
    if (value < 0) value = -value;
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

std::optional<SaleAmount> parseSaleAmount(QStringView priceText) {
    const qsizetype space = priceText.indexOf(u' ');
    const QStringView word = space < 0 ? priceText : priceText.left(space);
    qsizetype at = 0;
    bool negative = false;
    if (at < word.size() && (word[at] == u'+' || word[at] == u'-')) negative = word[at++] == u'-';
    SaleAmount amount;
    int digits = 0;
    bool seenPoint = false;
    bool sawDigit = false;
    for (; at < word.size(); ++at) {
        const QChar c = word[at];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        sawDigit = true;
        // Zeros after the point do count, because they move the scale: "0.05" ends with mantissa 5
        // and scale 2.
        if (digits == 0 && c == u'0' && !seenPoint) continue;  // leading zeros carry nothing
        if (++digits > kMaxDigits) return std::nullopt;
        amount.mantissa = amount.mantissa * 10 + (c.unicode() - u'0');
        if (seenPoint) ++amount.scale;
    }
    // "0", "0.5" and ".5" are numbers; "", "-" and "." are not.
    if (!sawDigit) return std::nullopt;
    if (negative) amount.mantissa = -amount.mantissa;
    return amount;
}

std::optional<SaleAmount> addSaleAmounts(const SaleAmount& a, const SaleAmount& b) {
    const int scale = std::max(a.scale, b.scale);
    // Checked before multiplying, since the scaled value itself could overflow. For 150 + 99.5 the
    // scale is 1, 150 grows to four digits, and 1500 + 995 gives 2495 at scale 1.
    if (digitCount(a.mantissa) + scale - a.scale > kMaxDigits || digitCount(b.mantissa) + scale - b.scale > kMaxDigits)
        return std::nullopt;
    const __int128 left = a.mantissa * pow10(scale - a.scale);
    const __int128 right = b.mantissa * pow10(scale - b.scale);
    const SaleAmount sum{left + right, scale};
    if (digitCount(sum.mantissa) > kMaxDigits) return std::nullopt;
    return sum;
}

std::optional<std::int64_t> toCents(const SaleAmount& amount) {
    __int128 cents = 0;
    if (amount.scale <= 2) {
        // Exact, with no rounding: 995 at scale 1 becomes 9950. Even 36 digits and two more zeros
        // stay below the 128-bit limit.
        cents = amount.mantissa * pow10(2 - amount.scale);
    } else {
        const __int128 divisor = pow10(amount.scale - 2);
        // Rounding the magnitude and restoring the sign afterwards treats both signs alike:
        // -10.005 has magnitude 10005 and divisor 10, so 1000 with remainder 5 rounds up to 1001
        // and gives -1001.
        const __int128 magnitude = amount.mantissa < 0 ? -amount.mantissa : amount.mantissa;
        cents = magnitude / divisor;
        if ((magnitude % divisor) * 2 >= divisor) ++cents;
        if (amount.mantissa < 0) cents = -cents;
    }
    if (cents > std::numeric_limits<std::int64_t>::max() || cents < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return std::int64_t(cents);
}

QString centsText(std::int64_t cents) {
    const bool negative = cents < 0;
    // Negated as unsigned because the lowest 64-bit value has no positive counterpart in the
    // signed type.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(cents) : std::uint64_t(cents);
    const std::uint64_t fraction = magnitude % 100;
    QString text = QString::number(magnitude / 100) + u'.';
    // A trailing zero is dropped, so 50 prints as "5" and 0 as "0". Otherwise the fraction is
    // padded to two digits: 1205 gives "12.05", not "12.5".
    if (fraction % 10 == 0) text += QString::number(fraction / 10);
    else text += QString::number(fraction).rightJustified(2, u'0');
    return negative && magnitude != 0 ? u'-' + text : text;
}
