#pragma once

#include "app/core/common_models/date_time.h"
#include "app/core/common_models/payment_history.h"
#include "platform/value/value.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace palvo {

// One entry of a member's "gym_subscriptions": the member's subscription in one gym.
struct GymUserEntryModel {
    std::optional<std::int64_t> code;
    std::optional<QString> name;
    std::optional<QString> gymImagePath;
    std::optional<QString> subscriptionTypeName;
    std::optional<QString> timeSubscriptionRestriction;
    std::optional<QString> recurringJobId;
    std::optional<std::int64_t> numberOfSessions;
    std::optional<DateTime> last_payment;
    std::optional<DateTime> next_payment;
    std::optional<DateTime> last_check_in;
    std::optional<DateTime> last_payment_check_date;
    std::optional<QList<PaymentHistoryModel>> payment;

    // Absent keys give empty fields; "code" and "numberOfSessions" take the integer part of any
    // number; a value of another kind throws ModelReadError naming `source`.
    static GymUserEntryModel fromJson(const ValueMap& json, const QString& source = QStringLiteral("gym entry"));
    ValueMap toJson() const;  // dates as timestamps
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const GymUserEntryModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::GymUserEntryModel> {
    std::size_t operator()(const palvo::GymUserEntryModel& m) const noexcept { return m.hash(); }
};
