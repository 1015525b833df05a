#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace palvo {

// One invoice document of a month.
struct InvoiceModel {
    std::optional<QString> clientId;
    std::optional<QString> clientName;
    std::optional<QString> documentUrl;
    std::optional<std::int64_t> gymCode;
    std::optional<QString> invoiceId;
    std::optional<QString> invoicePath;
    std::optional<QString> price;
    std::optional<QString> subscriptionTypeName;
    std::optional<DateTime> date;

    // Absent keys give empty fields; "gymCode" takes the integer part of any number; a value of
    // another kind throws ModelReadError naming `source`.
    static InvoiceModel fromJson(const ValueMap& json, const QString& source = QStringLiteral("invoice"));
    ValueMap toJson() const;  // date as a timestamp
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const InvoiceModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::InvoiceModel> {
    std::size_t operator()(const palvo::InvoiceModel& m) const noexcept { return m.hash(); }
};
