/*
 * Sorts a month's payments by kind and by subscription title. One pass gives the payments of a
 * kind with their exact decimal total, the other counts payments per title for a pie. The single
 * shared instance keeps no results between calls, so the two passes can run in either order.
 */
#include "app/features/sales/data/datasource/sold_subscriptions_datasource.h"

#include "app/core/common_algorithms/seeded_random.h"
#include "app/features/sales/domain/sale_amount.h"

#include <unordered_map>

SoldSubscriptionsDatasource& SoldSubscriptionsDatasource::instance() {
    static SoldSubscriptionsDatasource datasource;
    return datasource;
}

SalesOfAKind SoldSubscriptionsDatasource::calculatePaymentsByTransactionType(
    const std::vector<palvo::SubscriptionPaymentEntryModel>& payments, const QString& kind) const {
    SalesOfAKind sales;
    SaleAmount sum;
    for (const palvo::SubscriptionPaymentEntryModel& payment : payments) {
        if (payment.transactionType != kind) continue;
        sales.payments.push_back(payment);
        const QString price = payment.subscriptionPrice.value_or(QString());
        const std::optional<SaleAmount> amount = parseSaleAmount(price);
        // The sum is tried in a separate value, so a price that fails to parse or to add leaves
        // the running total as it was.
        std::optional<SaleAmount> next = amount ? addSaleAmounts(sum, *amount) : std::nullopt;
        // A total beyond what the cents can count would come out as a garbage figure.
        if (next && !toCents(*next)) next.reset();
        if (!next) {
            showLogsError(QStringLiteral("Price \"%1\" of %2 is not a number or too large; left out of the %3 total")
                              .arg(price, payment.userName.value_or(QString()), kind));
            continue;
        }
        // The total moves on only after its cents were found to fit, so the unchecked dereference
        // of toCents below always has a value; with no payments it is 0.
        sum = *next;
    }
    sales.totalCents = *toCents(sum);
    return sales;
}

std::vector<SalesPieSlice> SoldSubscriptionsDatasource::calculatePaymentsBySubscriptionTypeForPieChart(
    const std::vector<palvo::SubscriptionPaymentEntryModel>& payments, const std::optional<QString>& filter) const {
    std::vector<SalesPieSlice> slices;
    std::unordered_map<QString, std::size_t> indexOf;
    for (const palvo::SubscriptionPaymentEntryModel& payment : payments) {
        if (filter && payment.transactionType != *filter) continue;
        const QString title = payment.subscriptionTitle.value_or(QString());
        // The map holds each title's position in slices. Gold, Silver, Gold gives positions 0, 1,
        // 0 and counts of 2 and 1.
        auto [at, added] = indexOf.try_emplace(title, slices.size());
        if (added) slices.push_back({title, 0, randomSliceColor()});
        ++slices[at->second].appearances;
    }
    return slices;
}

QColor randomSliceColor() {
    QRandomGenerator generator = palvo::seededRandomGenerator();
    // 150 plus at most 105 ends at 255, the highest value a channel can take.
    const int red = 150 + int(generator.bounded(106));
    const int green = 150 + int(generator.bounded(106));
    const int blue = 150 + int(generator.bounded(106));
    return QColor(red, green, blue);
}
