#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QList>
#include <QString>
#include <optional>

namespace palvo {

// One payment of a month's payment statistics.
struct SubscriptionPaymentEntryModel {
    std::optional<QString> userName;
    std::optional<QString> userEmail;
    std::optional<QString> subscriptionTitle;
    std::optional<QString> subscriptionPrice;
    std::optional<QString> subscriptionSessions;
    std::optional<QString> subscriptionRestrictedHour;
    std::optional<DateTime> dateOfPayment;
    std::optional<QString> transactionType;

    // Absent keys give empty fields; a value of another kind throws ModelReadError naming `source`.
    static SubscriptionPaymentEntryModel fromJson(const ValueMap& json, const QString& source = QStringLiteral("payment"));
    ValueMap toJson() const;  // dateOfPayment as a timestamp
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const SubscriptionPaymentEntryModel&) const = default;
};

// The payments of one month, under its month key.
struct SubscriptionPaymentStatisticsModel {
    std::optional<QList<SubscriptionPaymentEntryModel>> payments;
    std::optional<QString> monthKey;

    static SubscriptionPaymentStatisticsModel fromJsonCustom(const QString& monthKey,
                                                             const QList<SubscriptionPaymentEntryModel>& payments);
    ValueMap toJson() const;
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const SubscriptionPaymentStatisticsModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::SubscriptionPaymentEntryModel> {
    std::size_t operator()(const palvo::SubscriptionPaymentEntryModel& m) const noexcept { return m.hash(); }
};
template <>
struct std::hash<palvo::SubscriptionPaymentStatisticsModel> {
    std::size_t operator()(const palvo::SubscriptionPaymentStatisticsModel& m) const noexcept { return m.hash(); }
};
