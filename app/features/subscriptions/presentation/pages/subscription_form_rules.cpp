/*
 * Builds the check functions of the form's text fields and the amount parsing they share. One
 * expression decides what an amount is, for the pattern check as well as for reading its number,
 * so the price comparison works only on texts that the pattern check accepts. Messages are picked
 * when a check fails, not when the validator is built.
 */
#include "app/features/subscriptions/presentation/pages/subscription_form_rules.h"

#include "app/localization/app_localizations.h"

#include <QRegularExpression>

namespace SubscriptionFormRules {

namespace {

// Anchored to the very end: "$" alone would let a trailing line break through.
const QRegularExpression& amountExpression() {
    // Group 1 is the bare number that amountOf reads; anchoredPattern adds only a non-capturing
    // group, so its index holds. "100RON" and "25.505 RON" do not match.
    static const QRegularExpression e(QRegularExpression::anchoredPattern(QStringLiteral(R"((\d+(\.\d{1,2})?)\s+RON)")));
    return e;
}

// The returned validator keeps a reference to the expression, so pass one that outlives it; the
// callers here pass function-local statics.
palvo::FieldValidator matching(const QRegularExpression& expression, std::function<QString()> message) {
    return [&expression, message = std::move(message)](const QString& value) {
        return value.isEmpty() || expression.match(value).hasMatch() ? QString() : message();
    };
}

QString amountMessage() {
    return palvo::appLocalizations().pick(QStringLiteral("You should follow these examples-> 100 RON or 25.5 RON"),
                                          QStringLiteral("Ar trebui să urmezi aceste exemple -> 100 RON sau 25.5 RON"));
}

}  // namespace

palvo::FieldValidator amountPattern() { return matching(amountExpression(), amountMessage); }

palvo::FieldValidator hourPattern() {
    // Two hour digits are needed: "09:30" passes, "9:30" and "24:00" do not.
    static const QRegularExpression e(QRegularExpression::anchoredPattern(QStringLiteral(R"(([01]\d|2[0-3]):[0-5]\d)")));
    return matching(e, [] {
        return palvo::appLocalizations().pick(QStringLiteral("You should follow the pattern -> 15:30"),
                                              QStringLiteral("Trebuie să urmezi modelul -> 15:30"));
    });
}

palvo::FieldValidator wholeNumber() {
    return [](const QString& value) {
        // Nine digits at most, so an accepted value (up to 999999999) fits a 32-bit int.
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral(R"(\d{1,9})")));
        return value.isEmpty() || digits.match(value).hasMatch() ? QString() : QStringLiteral("Value must be numeric.");
    };
}

std::optional<double> amountOf(const QString& text) {
    const QRegularExpressionMatch match = amountExpression().match(text);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toDouble();
}

QString priceLowerThanNormalVerification(const QString& price, const QString& discount) {
    const auto full = amountOf(price);
    const auto off = amountOf(discount);
    // Equality passes: 100 RON off a 100 RON price is fine, 100.5 RON gives the message.
    if (!full || !off || *off <= *full) return {};
    return palvo::appLocalizations().pick(QStringLiteral("The discount is higher than the full price"),
                                          QStringLiteral("Discountul este mai mare decât prețul întreg"));
}

palvo::FieldValidator discountChecks(std::function<QString()> priceText) {
    return palvo::FormValidators::compose({
        palvo::FormValidators::required(),
        amountPattern(),
        [priceText = std::move(priceText)](const QString& discount) {
            // The callable runs at each validation, so whatever it captures must live as long as
            // the validator.
            return priceLowerThanNormalVerification(priceText(), discount);
        },
    });
}

}  // namespace SubscriptionFormRules
