#pragma once

#include "platform/value/value.h"

#include <QString>
#include <cstdint>
#include <optional>

// The values of one subscription type as the editor hands them to the writes. An empty optional is
// stored as null; a flag is stored as true when set and as null otherwise, never as false.
struct SubscriptionTypeValues {
    QString title;
    QString price;  // "100 RON", "25.5 RON"
    std::optional<QString> restrictedHour;       // "HH:mm", the end of the allowed hours
    std::optional<QString> restrictedHourStart;  // "HH:mm"
    std::optional<std::int64_t> numberOfSessions;
    std::optional<QString> ageRestriction;     // maximum age, digits
    std::optional<QString> ageRestrictionMin;  // minimum age, digits
    // Days of the chosen period, or a stored value that no period of the table names, kept as it
    // was; null when the type has no period.
    palvo::Value days;
    bool requirePartner = false;
    bool requireChild = false;
    bool disableGeneralAccess = false;
    std::optional<QString> levelTwoAccessTitle;
    std::optional<QString> levelTwoAccessCode;
    std::optional<QString> classicDiscountValue;
    std::optional<QString> classicRecurringPeriod;  // a month entry, "3 months"
    std::optional<QString> classicRecurringValue;
    std::optional<QString> classicRecurringWEPDiscountValue;
    std::optional<QString> classicRecurringWEPStartPeriod;
    std::optional<QString> classicRecurringWEPEndPeriod;
    bool isSubscriptionOnlyForThisGym = false;
    bool hasRecurringPayment = false;

    bool operator==(const SubscriptionTypeValues&) const = default;
};

// A new entry of the gym's `subscriptionTypes`: all 22 keys, in their stored order.
palvo::ValueMap newSubscriptionTypeEntry(const QString& subscriptionCode, const SubscriptionTypeValues& values);

// Sets the 22 keys in `entry`; keys of the entry beyond them stay as they are.
void applySubscriptionTypeValues(palvo::ValueMap& entry, const QString& subscriptionCode,
                                 const SubscriptionTypeValues& values);
