#pragma once

#include "app/components/text_fields/form_validators.h"

#include <QString>
#include <functional>
#include <optional>

// The checks of the subscription type editor's fields. Each validator gives the message to show,
// or an empty text when the value passes; an empty value passes all but `required`.
namespace SubscriptionFormRules {

// "100 RON", "25.5 RON": digits, at most two decimals, whitespace, "RON", nothing else.
palvo::FieldValidator amountPattern();
// "00:00" to "23:59".
palvo::FieldValidator hourPattern();
// Digits only: counts and ages are whole and not negative ("2.5", "1e3" and "-3" are refused).
palvo::FieldValidator wholeNumber();
// The number of a text that follows the amount pattern, else nothing.
std::optional<double> amountOf(const QString& text);
// Empty when the discount is not greater than the price, or when the price is no valid amount
// (the price field shows its own message).
QString priceLowerThanNormalVerification(const QString& price, const QString& discount);
// Required, then the amount pattern, then the comparison with the price read when validating.
palvo::FieldValidator discountChecks(std::function<QString()> priceText);

}  // namespace SubscriptionFormRules
