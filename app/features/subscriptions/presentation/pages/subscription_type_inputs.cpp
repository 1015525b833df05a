/*
 * Turns a stored subscription entry, a map of loosely typed values, into the optional fields the
 * editor works with. Each key goes through a reader for its kind that yields nothing on a
 * mismatch, so one odd value leaves its own field unset and the rest still load. The days value
 * alone is kept twice, as a period name for display and in its raw form.
 */
#include "app/features/subscriptions/presentation/pages/subscription_type_inputs.h"

#include "app/components/drop_down/controller/drop_down_controller.h"

#include <QLocale>
#include <cmath>
#include <limits>

using palvo::Value;
using palvo::ValueMap;

namespace {

// Only a real boolean counts: a stored 1 or "true" reads as absent, which stays distinct from
// false.
std::optional<bool> storedFlag(const ValueMap& entry, const QString& key) {
    const Value* v = entry.find(key);
    return v && v->isBool() ? std::optional<bool>(v->toBool()) : std::nullopt;
}

}  // namespace

std::optional<QString> storedText(const ValueMap& entry, const QString& key) {
    const Value* v = entry.find(key);
    if (!v) return std::nullopt;
    if (v->isString()) return v->toString();
    if (v->isInt()) return QString::number(v->toInt());
    // The shortest form that reads back as the same double: 25.5 gives "25.5" and 100.0 gives
    // "100".
    if (v->isDouble()) return QString::number(v->toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

std::optional<int> storedDaysNumber(const Value& days) {
    if (days.isInt()) {
        const auto n = days.toInt();
        // The range is checked before the cast, which could otherwise change the number.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return int(n);
        return std::nullopt;
    }
    // NaN, infinities and magnitudes from 1e9 up are refused before the cast, since converting a
    // double outside int's range is undefined. 30.9 gives 30.
    if (days.isDouble() && std::isfinite(days.toDouble()) && std::abs(days.toDouble()) < 1e9)
        return int(std::trunc(days.toDouble()));
    return std::nullopt;
}

SubscriptionTypeInputs SubscriptionTypeInputs::fromEntry(const ValueMap& entry) {
    SubscriptionTypeInputs in;
    in.subscriptionCode = storedText(entry, "subscriptionCode");
    in.title = storedText(entry, "title");
    in.price = storedText(entry, "price");
    in.restrictedHour = storedText(entry, "restrictedHour");
    in.restrictedHourStart = storedText(entry, "restrictedHourStart");
    in.numberOfSessions = storedText(entry, "numberOfSessions");
    in.ageRestriction = storedText(entry, "ageRestriction");
    in.ageRestrictionMin = storedText(entry, "ageRestrictionMin");
    // A missing or null value leaves both fields untouched. One that is present but not numeric
    // gets an empty name, yet its raw value is still kept.
    if (const Value* days = entry.find("days"); days && !days->isNull()) {
        const auto number = storedDaysNumber(*days);
        in.days = number ? palvo::DropDownController::instance().getTextEntry(*number) : QString();
        in.storedDays = *days;
    }
    in.requirePartner = storedFlag(entry, "requirePartner");
    in.requireChild = storedFlag(entry, "requireChild");
    in.disableGeneralAccess = storedFlag(entry, "disableGeneralAccess");
    // Read as text even if stored as a number: a code of 7 arrives as "7".
    in.levelTwoAccessTitle = storedText(entry, "levelTwoAccessTitle");
    in.levelTwoAccessCode = storedText(entry, "levelTwoAccessCode");
    in.classicDiscountValue = storedText(entry, "classicDiscountValue");
    in.classicRecurringPeriod = storedText(entry, "classicRecurringPeriod");
    in.classicRecurringValue = storedText(entry, "classicRecurringValue");
    in.classicRecurringWEPDiscountValue = storedText(entry, "classicRecurringWEPDiscountValue");
    in.classicRecurringWEPStartPeriod = storedText(entry, "classicRecurringWEPStartPeriod");
    in.classicRecurringWEPEndPeriod = storedText(entry, "classicRecurringWEPEndPeriod");
    in.isSubscriptionOnlyForThisGym = storedFlag(entry, "isSubscriptionOnlyForThisGym");
    in.hasRecurringPayment = storedFlag(entry, "hasRecurringPayment");
    return in;
}
