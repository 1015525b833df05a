/*
 * Adds, removes and replaces information entries inside the gym's Firestore document. Entries
 * carry no id, so an entry is found by comparing its whole value. Each public method builds a
 * small change function and passes it to rewriteDetails, which loads the array, applies the change
 * and stores the result in a transaction.
 */
#include "app/features/info_and_details_section/data/datsource/details_datasource.h"

#include "app/core/environment_manager/environment_manager.h"
#include "platform/firestore/transaction.h"

#include <algorithm>
#include <functional>

namespace {

using palvo::Value;
using palvo::ValueArray;
using palvo::ValueMap;

const QString kDetails = QStringLiteral("details");

// Items that are not maps are left out of the answer only. For an array with one string and one
// map the caller gets one entry, while both items stay stored.
QList<ValueMap> entriesOf(const ValueArray& details) {
    QList<ValueMap> entries;
    for (const Value& item : details)
        if (item.isMap()) entries << item.toMap();
    return entries;
}

// The whole value has to match: an item that differs in one field stays.
void removeEqual(ValueArray& details, const ValueMap& entry) {
    const Value match(entry);
    std::erase_if(details, [&](const Value& item) { return item == match; });
}

void appendUnlessStored(ValueArray& details, const ValueMap& entry) {
    const Value added(entry);
    if (std::find(details.begin(), details.end(), added) == details.end()) details.push_back(added);
}

// Reads gyms/<gymId>, changes its "details" array and writes it back in one transaction; answers
// with the entries as written.
QCoro::Task<QList<ValueMap>> rewriteDetails(QString gymId, std::function<void(ValueArray&)> change) {
    const palvo::DocumentReference gym = EnvironmentManager::instance().getGymsCollection().doc(gymId);
    // The transaction body returns nothing, so the result leaves through this variable. It is
    // assigned, not appended to, because Firestore may run a transaction body again after a
    // conflict and only the last run counts.
    ValueArray written;
    // Functions are built before the co_await: g++ 12 mishandles temporaries inside one.
    const std::function<QCoro::Task<void>(palvo::Transaction&)> body = [&](palvo::Transaction& t) -> QCoro::Task<void> {
        const palvo::DocumentSnapshot snapshot = co_await t.get(gym);
        if (!snapshot.exists())
            throw palvo::FirestoreError(palvo::FirestoreError::Code::NotFound, "no gym document " + gym.path());
        // A missing or null field counts as an empty list. Any other type stops the write, so data
        // of an unexpected shape is not overwritten.
        const Value* stored = snapshot.field(kDetails);
        ValueArray details;
        if (stored && stored->isArray()) details = stored->toArray();
        else if (stored && !stored->isNull())
            throw palvo::FirestoreError(palvo::FirestoreError::Code::FailedPrecondition,
                                        gym.path() + " holds \"details\" that is not a list");
        change(details);
        written = details;
        palvo::WriteData data;
        data.set(kDetails, Value(details));
        t.update(gym, data);
    };
    // The body holds gym, change and written by reference; they live in this coroutine's frame,
    // which waits here until the transaction is over.
    co_await palvo::Firestore::instance().runTransaction(body);
    co_return entriesOf(written);
}

}  // namespace

// Removing and duplicate checks compare against this map, so with other keys or value types here,
// entries already stored would no longer match.
ValueMap DetailsDatasource::infoEntry(const QString& content, const QString& infoType, const QString& title) {
    return ValueMap{{"title", title}, {"content", content}, {"infoType", infoType}};
}

QCoro::Task<QList<ValueMap>> DetailsDatasource::storeNewInfoInGym(QString content, QString gymId, QString infoType,
                                                                  QString title) {
    const ValueMap entry = infoEntry(content, infoType, title);
    try {
        const std::function<void(ValueArray&)> change = [&entry](ValueArray& details) { appendUnlessStored(details, entry); };
        QList<ValueMap> entries = co_await rewriteDetails(gymId, change);
        showLogsInfo("Stored new info into gym data set -- " + gymId);
        co_return entries;
    } catch (const std::exception& error) {
        showLogsError("Failed to write new info \nWith error: " + QString::fromUtf8(error.what()) + "!");
        // Rethrows the original exception, so the caller still sees the FirestoreError and its
        // code.
        throw;
    }
}

QCoro::Task<QList<ValueMap>> DetailsDatasource::removeInfoFromGym(QString content, QString gymId, QString infoType,
                                                                  QString title) {
    const ValueMap entry = infoEntry(content, infoType, title);
    try {
        const std::function<void(ValueArray&)> change = [&entry](ValueArray& details) { removeEqual(details, entry); };
        QList<ValueMap> entries = co_await rewriteDetails(gymId, change);
        showLogsInfo("Removed information from Gym data set! -- " + gymId);
        co_return entries;
    } catch (const std::exception& error) {
        showLogsError("Failed to delete info \nWith error: " + QString::fromUtf8(error.what()) + "!");
        throw;
    }
}

QCoro::Task<QList<ValueMap>> DetailsDatasource::editInfoInGym(ValueMap oldEntry, ValueMap newEntry, QString gymId) {
    try {
        // The order matters when both entries are equal: with A edited to A in [A, B], removing
        // first gives [B] and then [B, A]. Appending first would find A already stored, skip it,
        // and the removal would then lose it. An edited entry moves to the end of the list, and
        // the new one is added even if the old one is no longer stored.
        const std::function<void(ValueArray&)> change = [&](ValueArray& details) {
            removeEqual(details, oldEntry);
            appendUnlessStored(details, newEntry);
        };
        QList<ValueMap> entries = co_await rewriteDetails(gymId, change);
        showLogsInfo("Edited info in gym data set -- " + gymId);
        co_return entries;
    } catch (const std::exception& error) {
        showLogsError("Failed to edit info \nWith error: " + QString::fromUtf8(error.what()) + "!");
        throw;
    }
}
