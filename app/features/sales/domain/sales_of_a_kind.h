#pragma once

#include "app/core/common_models/subscription_payment_statistics.h"

#include <cstdint>
#include <vector>

// The payments of one kind ("Card" or "Cash") and their total, in whole cents.
struct SalesOfAKind {
    std::vector<palvo::SubscriptionPaymentEntryModel> payments;
    std::int64_t totalCents = 0;

    double total() const { return double(totalCents) / 100; }
    bool operator==(const SalesOfAKind&) const = default;
};
