/*
 * Creates, edits and removes entries of a gym's `subscriptionTypes` array. Each public method
 * passes a small change function to changeEntries(), which reads the array, applies the change and
 * writes the whole array back within one transaction. A change function refuses by throwing, which
 * leaves the transaction body before its update. The exception ends in the method's catch block,
 * where it is logged, told to the user and turned into false.
 */
#include "app/features/subscriptions/data/datasource/subscriptions_datasource.h"

#include "app/core/common_datasources/notice.h"
#include "app/core/environment_manager/environment_manager.h"
#include "platform/async/async.h"
#include "platform/firestore/transaction.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

using palvo::DocumentReference;
using palvo::Transaction;
using palvo::Value;
using palvo::ValueArray;
using palvo::ValueMap;

namespace {

// Joins the log text as the description, a line break, "With error: ", the error and an
// exclamation mark.
QString failure(const QString& what, const std::exception_ptr& error) {
    return what + "\nWith error: " + palvo::describeError(error) + "!";
}

// An entry that is not a map, or whose code is missing or not a string, matches no code. Such
// entries are therefore passed over by edits and removals and written back as they were.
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

// Gives the first match or end(). The iterator points into `entries`, so use it before anything is
// added or removed.
ValueArray::iterator entryWith(ValueArray& entries, const QString& code) {
    return std::find_if(entries.begin(), entries.end(), [&](const Value& e) { return hasCode(e, code); });
}

struct Sentence {
    const char* english;
    const char* romanian;
};
constexpr Sentence kNotSaved{"The subscription type could not be saved.",
                             "Tipul de abonament nu a putut fi salvat."};
constexpr Sentence kNotDeleted{"The subscription type could not be deleted.",
                               "Tipul de abonament nu a putut fi șters."};

// Tells the user of a failed write, as the other writes tell theirs: one whose answer was lost may
// have been saved. The editor stays open, so the user can try again.
void tellFailure(const std::exception_ptr& error, const Sentence& what) {
    // An exception that does not derive from std::exception leaves this at its default, and the
    // notice is still raised.
    palvo::FailedWrite failed;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        failed = palvo::failedWriteOf(e);
    } catch (...) {
    }
    try {
        const palvo::AppLocalizations& t = palvo::appLocalizations();
        palvo::raiseWriteFailure(failed, t.pick(QString::fromUtf8(what.english), QString::fromUtf8(what.romanian)));
    } catch (const std::exception&) {
        // No texts registered: the log line stays.
    }
}

// Reads the gym's entries, lets `change` change them and writes them back, in one transaction.
QCoro::Task<void> changeEntries(DocumentReference gym, std::function<void(ValueArray&)> change) {
    // The body refers to `gym` and `change` in this coroutine's frame, which stays alive because
    // the transaction is awaited here.
    co_await palvo::Firestore::instance().runTransaction([&](Transaction& t) -> QCoro::Task<void> {
        // The read belongs inside the body: `change` must work on the array this transaction saw,
        // as the update replaces the array as a whole.
        ValueArray entries = co_await readEntries(t, gym);
        change(entries);
        palvo::WriteData data{{"subscriptionTypes", Value(std::move(entries))}};
        t.update(gym, std::move(data));
    });
}

}  // namespace

SubscriptionsDatasource::SubscriptionsDatasource() : gymsCollection_(EnvironmentManager::instance().getGymsCollection()) {}

QCoro::Task<bool> SubscriptionsDatasource::createNewSubscriptionApi(QString gymName, QString subscriptionCode,
                                                                    SubscriptionTypeValues values) {
    try {
        co_await changeEntries(gymsCollection_.doc(gymName), [&](ValueArray& entries) {
            // Looks the code up before adding, so a repeated create finds the entry of the first
            // one. With the code absent, a list of 3 entries grows to 4; with it present, the list
            // stays at 3.
            const auto it = entryWith(entries, subscriptionCode);
            if (it == entries.end()) entries.push_back(newSubscriptionTypeEntry(subscriptionCode, values));
            else applySubscriptionTypeValues(it->toMap(), subscriptionCode, values);
        });
        showLogsInfo("Create new subscription type successfully -- " + gymName);
        co_return true;
    } catch (...) {
        // current_exception() is only set while the catch block runs, so both the log and the
        // notice take it here.
        showLogsError(failure(QStringLiteral("Failed to write new subscription type "), std::current_exception()));
        tellFailure(std::current_exception(), kNotSaved);
        co_return false;
    }
}

QCoro::Task<bool> SubscriptionsDatasource::editSubscription(QString gymName, QString subscriptionCode,
                                                            SubscriptionTypeValues values) {
    try {
        co_await changeEntries(gymsCollection_.doc(gymName), [&](ValueArray& entries) {
            const auto it = entryWith(entries, subscriptionCode);
            // Throwing keeps an edit from adding an entry that was removed in the meantime.
            if (it == entries.end()) throw noEntryWith(subscriptionCode);
            applySubscriptionTypeValues(it->toMap(), subscriptionCode, values);
        });
        showLogsInfo("Edited subscription successfully! -- " + gymName);
        co_return true;
    } catch (...) {
        showLogsError(failure(QStringLiteral("Failed to rewrite subscription "), std::current_exception()));
        tellFailure(std::current_exception(), kNotSaved);
        co_return false;
    }
}

QCoro::Task<bool> SubscriptionsDatasource::removeSubscriptionFromGym(QString gymName, QString subscriptionCode) {
    try {
        co_await changeEntries(gymsCollection_.doc(gymName), [&](ValueArray& entries) {
            // erase_if returns how many entries it dropped: two entries sharing the code both go
            // and count as 2, while 0 means there is nothing to write.
            if (std::erase_if(entries, [&](const Value& e) { return hasCode(e, subscriptionCode); }) == 0)
                throw noEntryWith(subscriptionCode);
        });
        showLogsInfo("Removed subscription successfully! -- " + gymName);
        co_return true;
    } catch (...) {
        showLogsError(failure(QStringLiteral("Failed to delete subscription "), std::current_exception()));
        tellFailure(std::current_exception(), kNotDeleted);
        co_return false;
    }
}
