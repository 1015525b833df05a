#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/sales/domain/sales_of_a_kind.h"
#include "app/features/sales/domain/sales_pie_slice.h"

#include <optional>
#include <vector>

// Card and cash lists, totals and pie slices of a month's payments. Touches no storage.
class SoldSubscriptionsDatasource : private LoggerMixin {
public:
    static SoldSubscriptionsDatasource& instance();

    // The payments whose transactionType is exactly `kind`, in order, and the sum of their prices
    // (the first word of subscriptionPrice) rounded once, to cents. A price that is no number is
    // logged and left out of the total; its payment stays in the list.
    SalesOfAKind calculatePaymentsByTransactionType(const std::vector<palvo::SubscriptionPaymentEntryModel>& payments,
                                                    const QString& kind) const;
    // One slice per distinct title (absent counts as ""), in order of first appearance among the
    // payments of `filter` (all payments without one), each with a light colour of its own.
    std::vector<SalesPieSlice> calculatePaymentsBySubscriptionTypeForPieChart(
        const std::vector<palvo::SubscriptionPaymentEntryModel>& payments, const std::optional<QString>& filter = std::nullopt) const;

private:
    SoldSubscriptionsDatasource() = default;
};

// A light opaque colour: each channel 150 plus 0..105, from a generator made for this one slice.
QColor randomSliceColor();
