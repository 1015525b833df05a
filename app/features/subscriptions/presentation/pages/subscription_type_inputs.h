#pragma once

#include "platform/value/value.h"

#include <QString>
#include <optional>

// A stored subscription type as the editor receives it: texts as stored, numbers in their text form,
// `days` as the name of its period, the flags as stored (true, false or absent).
struct SubscriptionTypeInputs {
    std::optional<QString> subscriptionCode;
    std::optional<QString> title;
    std::optional<QString> price;
    std::optional<QString> restrictedHour;
    std::optional<QString> restrictedHourStart;
    std::optional<QString> numberOfSessions;
    std::optional<QString> ageRestriction;
    std::optional<QString> ageRestrictionMin;
    std::optional<QString> days;  // the period's name; empty when no period of the table has the days
    std::optional<bool> requirePartner;
    std::optional<bool> requireChild;
    std::optional<bool> disableGeneralAccess;
    std::optional<QString> levelTwoAccessTitle;
    std::optional<QString> levelTwoAccessCode;
    std::optional<QString> classicDiscountValue;
    std::optional<QString> classicRecurringPeriod;
    std::optional<QString> classicRecurringValue;
    std::optional<QString> classicRecurringWEPDiscountValue;
    std::optional<QString> classicRecurringWEPStartPeriod;
    std::optional<QString> classicRecurringWEPEndPeriod;
    std::optional<bool> isSubscriptionOnlyForThisGym;
    std::optional<bool> hasRecurringPayment;
    // `days` as stored, so that a period the table lacks is written back as it was.
    palvo::Value storedDays;

    // Reads whatever the entry holds; a value of an unexpected kind counts as absent, never fails.
    static SubscriptionTypeInputs fromEntry(const palvo::ValueMap& entry);
};

// A stored number of days, or nothing when the value is no number (its integer part for a real).
std::optional<int> storedDaysNumber(const palvo::Value& days);
// The text form of a stored text or number; nothing for null and other kinds.
std::optional<QString> storedText(const palvo::ValueMap& entry, const QString& key);
