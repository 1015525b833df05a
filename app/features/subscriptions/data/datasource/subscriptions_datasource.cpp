#include "app/features/subscriptions/data/datasource/subscriptions_datasource.h"

#include "app/core/environment_manager/environment_manager.h"
#include "platform/async/async.h"
#include "platform/firestore/field_value.h"
#include "platform/firestore/transaction.h"

#include <QUuid>
#include <stdexcept>

using palvo::DocumentReference;
using palvo::Transaction;
using palvo::Value;
using palvo::ValueArray;
using palvo::ValueMap;

namespace {

QString failure(const QString& what, const std::exception_ptr& error) {
    return what + "\nWith error: " + palvo::describeError(error) + "!";
}

bool hasCode(const Value& entry, const QString& code) {
    if (!entry.isMap()) return false;
    const Value* stored = entry.toMap().find(QStringLiteral("subscriptionCode"));
    return stored && stored->isString() && stored->toString() == code;
}

// The gym's entries as the store holds them now; a gym without the array has none.
QCoro::Task<ValueArray> readEntries(Transaction& t, const DocumentReference& gym) {
    const palvo::DocumentSnapshot snapshot = co_await t.get(gym);
    if (!snapshot.exists()) throw std::runtime_error(("the gym " + gym.id() + " does not exist").toStdString());
    const Value* entries = snapshot.data().find(QStringLiteral("subscriptionTypes"));
    co_return entries && entries->isArray() ? entries->toArray() : ValueArray{};
}

std::runtime_error noEntryWith(const QString& code) {
    return std::runtime_error(("no subscription type has the code \"" + code + "\"").toStdString());
}

QCoro::Task<void> rewriteEntry(DocumentReference gym, QString code, SubscriptionTypeValues values) {
    co_await palvo::Firestore::instance().runTransaction([&](Transaction& t) -> QCoro::Task<void> {
        ValueArray entries = co_await readEntries(t, gym);
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Value& e) { return hasCode(e, code); });
        if (it == entries.end()) throw noEntryWith(code);
        applySubscriptionTypeValues(it->toMap(), code, values);
        palvo::WriteData data{{"subscriptionTypes", Value(std::move(entries))}};
        t.update(gym, std::move(data));
    });
}

QCoro::Task<void> dropEntries(DocumentReference gym, QString code) {
    co_await palvo::Firestore::instance().runTransaction([&](Transaction& t) -> QCoro::Task<void> {
        ValueArray entries = co_await readEntries(t, gym);
        const auto removed = std::erase_if(entries, [&](const Value& e) { return hasCode(e, code); });
        if (removed == 0) throw noEntryWith(code);
        palvo::WriteData data{{"subscriptionTypes", Value(std::move(entries))}};
        t.update(gym, std::move(data));
    });
}

}  // namespace

SubscriptionsDatasource::SubscriptionsDatasource() : gymsCollection_(EnvironmentManager::instance().getGymsCollection()) {}

QCoro::Task<void> SubscriptionsDatasource::createNewSubscriptionApi(QString gymName, SubscriptionTypeValues values) {
    try {
        const DocumentReference gym = gymsCollection_.doc(gymName);
        const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
        palvo::WriteData data{
            {"subscriptionTypes", palvo::FieldValue::arrayUnion(ValueArray{newSubscriptionTypeEntry(code, values)})}};
        co_await gym.update(std::move(data));
        showLogsInfo("Create new subscription type successfully -- " + gymName);
    } catch (...) {
        showLogsError(failure(QStringLiteral("Failed to write new subscription type "), std::current_exception()));
        throw;
    }
}

QCoro::Task<bool> SubscriptionsDatasource::editSubscription(QString gymName, QString subscriptionCode,
                                                            SubscriptionTypeValues values) {
    try {
        co_await rewriteEntry(gymsCollection_.doc(gymName), std::move(subscriptionCode), std::move(values));
        showLogsInfo("Edited subscription successfully! -- " + gymName);
        co_return true;
    } catch (...) {
        showLogsError(failure(QStringLiteral("Failed to rewrite subscription "), std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> SubscriptionsDatasource::removeSubscriptionFromGym(QString gymName, QString subscriptionCode) {
    try {
        co_await dropEntries(gymsCollection_.doc(gymName), std::move(subscriptionCode));
        showLogsInfo("Removed subscription successfully! -- " + gymName);
        co_return true;
    } catch (...) {
        showLogsError(failure(QStringLiteral("Failed to delete subscription "), std::current_exception()));
        co_return false;
    }
}
