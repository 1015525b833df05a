/*
 * Translates the editor's values into the map stored for one subscription type, either as a fresh
 * entry or on top of an existing one. Both functions write the same keys and turn unset values
 * into null through the same two helpers. A key added to one of them has to be added to the other,
 * or created and edited types will differ.
 */
#include "app/features/subscriptions/domain/subscription_type_values.h"

using palvo::Value;
using palvo::ValueMap;

namespace {

// A present value is stored as it is, even an empty text; only an absent optional becomes null.
// Ten sessions are stored as 10, no session limit as null.
template <class T>
Value orNull(const std::optional<T>& value) {
    return value ? Value(*value) : Value();
}

Value trueOrNull(bool flag) { return flag ? Value(true) : Value(); }

}  // namespace

// Null values are listed too, so a new entry has every key from the start.
ValueMap newSubscriptionTypeEntry(const QString& subscriptionCode, const SubscriptionTypeValues& v) {
    return ValueMap{
        {"title", v.title},
        {"price", v.price},
        {"subscriptionCode", subscriptionCode},
        {"restrictedHour", orNull(v.restrictedHour)},
        {"restrictedHourStart", orNull(v.restrictedHourStart)},
        {"numberOfSessions", orNull(v.numberOfSessions)},
        {"ageRestriction", orNull(v.ageRestriction)},
        {"ageRestrictionMin", orNull(v.ageRestrictionMin)},
        {"days", v.days},
        {"requirePartner", trueOrNull(v.requirePartner)},
        {"requireChild", trueOrNull(v.requireChild)},
        {"disableGeneralAccess", trueOrNull(v.disableGeneralAccess)},
        {"levelTwoAccessTitle", orNull(v.levelTwoAccessTitle)},
        {"levelTwoAccessCode", orNull(v.levelTwoAccessCode)},
        {"classicDiscountValue", orNull(v.classicDiscountValue)},
        {"classicRecurringPeriod", orNull(v.classicRecurringPeriod)},
        {"classicRecurringValue", orNull(v.classicRecurringValue)},
        {"classicRecurringWEPDiscountValue", orNull(v.classicRecurringWEPDiscountValue)},
        {"classicRecurringWEPStartPeriod", orNull(v.classicRecurringWEPStartPeriod)},
        {"classicRecurringWEPEndPeriod", orNull(v.classicRecurringWEPEndPeriod)},
        {"isSubscriptionOnlyForThisGym", trueOrNull(v.isSubscriptionOnlyForThisGym)},
        {"hasRecurringPayment", trueOrNull(v.hasRecurringPayment)},
    };
}

// Writes every key, not just those that have a value. If a type had a restricted hour and the
// editor switched it off, the null set here is what clears the old hour; skipping empty values
// would leave it stored.
void applySubscriptionTypeValues(ValueMap& entry, const QString& subscriptionCode, const SubscriptionTypeValues& v) {
    // An entry that lacks some of the keys gets them last, in the order an edit sets them.
    entry.set("title", v.title);
    entry.set("price", v.price);
    entry.set("subscriptionCode", subscriptionCode);
    entry.set("restrictedHour", orNull(v.restrictedHour));
    entry.set("restrictedHourStart", orNull(v.restrictedHourStart));
    entry.set("numberOfSessions", orNull(v.numberOfSessions));
    // Already a Value, so it needs no helper: it may be a number of days, a kept stored value or
    // null.
    entry.set("days", v.days);
    entry.set("ageRestriction", orNull(v.ageRestriction));
    entry.set("ageRestrictionMin", orNull(v.ageRestrictionMin));
    entry.set("requirePartner", trueOrNull(v.requirePartner));
    entry.set("requireChild", trueOrNull(v.requireChild));
    entry.set("disableGeneralAccess", trueOrNull(v.disableGeneralAccess));
    entry.set("levelTwoAccessTitle", orNull(v.levelTwoAccessTitle));
    entry.set("levelTwoAccessCode", orNull(v.levelTwoAccessCode));
    entry.set("classicDiscountValue", orNull(v.classicDiscountValue));
    entry.set("classicRecurringPeriod", orNull(v.classicRecurringPeriod));
    entry.set("classicRecurringValue", orNull(v.classicRecurringValue));
    entry.set("classicRecurringWEPDiscountValue", orNull(v.classicRecurringWEPDiscountValue));
    entry.set("classicRecurringWEPStartPeriod", orNull(v.classicRecurringWEPStartPeriod));
    entry.set("classicRecurringWEPEndPeriod", orNull(v.classicRecurringWEPEndPeriod));
    entry.set("isSubscriptionOnlyForThisGym", trueOrNull(v.isSubscriptionOnlyForThisGym));
    entry.set("hasRecurringPayment", trueOrNull(v.hasRecurringPayment));
}
