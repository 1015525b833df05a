#pragma once

#include "platform/value/value.h"

#include <QDate>
#include <QString>
#include <optional>

namespace palvo {

// A member's subscription as the member-list service summarises it.
struct SubscriptionMiniModel {
    std::optional<QString> subscriptionTypeName;
    std::optional<QDate> next_payment;  // end of the paid period

    // Absent keys give empty fields; a value of another kind throws ModelReadError naming `source`.
    static SubscriptionMiniModel fromJson(const ValueMap& json, const QString& source = QStringLiteral("subscription"));
    ValueMap toJson() const;  // next_payment as yyyy-MM-dd
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const SubscriptionMiniModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::SubscriptionMiniModel> {
    std::size_t operator()(const palvo::SubscriptionMiniModel& m) const noexcept { return m.hash(); }
};
