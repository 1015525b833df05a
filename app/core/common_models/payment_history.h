#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QString>
#include <optional>

namespace palvo {

// One payment of a member's gym entry.
struct PaymentHistoryModel {
    std::optional<QString> type;  // "Cash" and "Card" have their own icons
    std::optional<QString> place;
    std::optional<DateTime> payment_date;
    std::optional<QString> subscriptionCode;

    // Absent keys give empty fields; a value of another kind throws ModelReadError naming `source`.
    static PaymentHistoryModel fromJson(const ValueMap& json, const QString& source = QStringLiteral("payment"));
    ValueMap toJson() const;  // payment_date as a timestamp
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const PaymentHistoryModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::PaymentHistoryModel> {
    std::size_t operator()(const palvo::PaymentHistoryModel& m) const noexcept { return m.hash(); }
};
