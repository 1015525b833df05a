/*
 * Reads a gym's month keys and one month's payments in coroutines, turning failures into log lines
 * and partial or empty results. A key from the first read can be passed to the second, which finds
 * the month document under it and then uses the monthKey stored inside to reach the payments.
 * Nothing is kept between calls.
 */
#include "app/features/sales/data/datasource/stored_payments_datasource.h"

#include "app/core/environment_manager/environment_manager.h"
#include "app/core/extensions/month_key.h"

using palvo::SubscriptionPaymentEntryModel;
using palvo::SubscriptionPaymentStatisticsModel;

namespace {

const QString kStatistics = QStringLiteral("subscription_payment_statistics");

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// The parameters are taken by value because the coroutine goes on using them after it suspends,
// when a caller's temporary string may be gone.
QCoro::Task<QStringList> StoredPaymentsDatasource::getMonthNames(QString gymId) const {
    // Declared outside the try block so that keys gathered before an exception are still returned.
    QStringList keys;
    if (gymId.isEmpty()) co_return keys;
    try {
        const auto collection = EnvironmentManager::instance().getGymsCollection().doc(gymId).collection(kStatistics);
        const palvo::QuerySnapshot snapshot = co_await collection.get();
        for (const palvo::DocumentSnapshot& doc : snapshot.docs()) {
            const palvo::Value* key = doc.field(QStringLiteral("monthKey"));
            // One month without a usable key must not hide the others.
            if (key == nullptr || !key->isString() || !palvo::splitMonthKey(key->toString())) {
                showLogsError(QStringLiteral("Skipped month %1 of the payment statistics: no month key of the form M_YYYY").arg(doc.id()));
                continue;
            }
            keys.append(key->toString());
        }
        palvo::sortMonthKeysNewestFirst(keys);
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while fetching all months names \nError -> ") + errorText(e));
    }
    co_return keys;
}

QCoro::Task<SubscriptionPaymentStatisticsModel> StoredPaymentsDatasource::getSubscriptionStatistics(QString gymId,
                                                                                                   QString monthKey) const {
    SubscriptionPaymentStatisticsModel result;
    // The early returns below hand back this result, so the list is set to present but empty
    // rather than absent.
    result.payments = QList<SubscriptionPaymentEntryModel>();
    if (gymId.isEmpty()) co_return result;
    QString storedKey;
    try {
        const auto months = EnvironmentManager::instance().getGymsCollection().doc(gymId).collection(kStatistics);
        const palvo::DocumentSnapshot month = co_await months.doc(monthKey).get();
        const palvo::Value* key = month.field(QStringLiteral("monthKey"));
        // The throw lands in the handler just below, so a missing month is logged and answered in
        // the same way as a failed read.
        if (!month.exists() || key == nullptr || !key->isString())
            throw std::runtime_error("the month document or its monthKey is missing");
        // The key is copied out because the month document it points into ends with this block.
        storedKey = key->toString();
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while get all subscription payments statistics\nError -> ") + errorText(e));
        co_return result;
    }
    QList<SubscriptionPaymentEntryModel> payments;
    try {
        const auto months = EnvironmentManager::instance().getGymsCollection().doc(gymId).collection(kStatistics);
        const palvo::QuerySnapshot snapshot =
            co_await months.doc(storedKey).collection(QStringLiteral("payments")).orderBy(QStringLiteral("dateOfPayment")).get();
        payments.reserve(snapshot.size());
        for (const palvo::DocumentSnapshot& doc : snapshot.docs()) {
            // Each payment has its own handler: one that cannot be parsed is skipped and the loop
            // goes on. Without it the outer handler would drop the payments that follow.
            try {
                payments.append(SubscriptionPaymentEntryModel::fromJson(doc.data(), doc.path()));
            } catch (const std::exception& e) {
                showLogsError(QStringLiteral("Skipped unreadable payment %1: %2").arg(doc.path(), errorText(e)));
            }
        }
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while fetching  payment from monthkey: %1 \nError -> %2").arg(storedKey, errorText(e)));
    }
    // This also runs after a failed query, so the result is then built from the stored key and an
    // empty list. A missing month has already returned above, without a key.
    result = SubscriptionPaymentStatisticsModel::fromJsonCustom(storedKey, payments);
    showLogsInfo(QStringLiteral("Loaded %1 payments of month %2").arg(payments.size()).arg(storedKey));
    co_return result;
}
