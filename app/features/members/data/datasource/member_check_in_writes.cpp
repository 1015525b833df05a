/*
 * Records a member's check-in and changes a member's session count, each as one Firestore
 * transaction. Both read the member's document inside the transaction, alter a copy of its entries
 * through withEntriesOf and write the whole list back, so they build on stored values and not on
 * what a page had loaded. A check-in also counts the visit on the gym's day document and adds an
 * access entry under it. The public methods prepare the ids and data first, then turn the outcome
 * into a log line, a result and, except for a successful check-in, a notice.
 */
#include "app/features/members/data/datasource/member_check_in_writes.h"

#include "app/core/common_algorithms/string_randomize.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_datasources/notice.h"
#include "app/core/common_models/checked_in_model.h"
#include "app/core/environment_manager/environment_manager.h"
#include "platform/clock/clock.h"
#include "platform/firestore/transaction.h"

#include <stdexcept>

namespace palvo {

namespace {

// A check-in for a member who holds no entry for the gym: it would count a visit the gym never sold.
struct NotEnrolled : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Changes, in a copy of the stored entries, every entry (or only the first) named like the gym.
// Gives nothing when none is.
template <typename Change>
std::optional<ValueArray> withEntriesOf(const DocumentSnapshot& member, const QString& gymName, bool firstOnly, Change change) {
    // A missing document is an exception, while a document without a usable list counts as having
    // no entries and gives nothing.
    if (!member.exists()) throw std::runtime_error("the member's document does not exist");
    const Value* stored = member.field(QStringLiteral("gym_subscriptions"));
    ValueArray entries = stored && stored->isArray() ? stored->toArray() : ValueArray{};
    bool found = false;
    for (Value& value : entries) {
        if (!value.isMap()) continue;
        const Value* name = value.toMap().find(QStringLiteral("name"));
        // The name must match exactly, including case. With two entries of the same name,
        // firstOnly changes the first and leaves the second as stored.
        if (!name || !name->isString() || name->toString() != gymName || (firstOnly && found)) continue;
        ValueMap entry = value.toMap();
        change(entry);
        // The change was made on a copy of the map, so it has to be put back into the list to take
        // effect.
        value = entry;
        found = true;
    }
    if (!found) return std::nullopt;
    return entries;
}

// Keeps the order but drops elements that are not maps, so the result can be shorter than the
// stored list.
QList<ValueMap> mapsOf(const ValueArray& entries) {
    QList<ValueMap> maps;
    for (const Value& value : entries)
        if (value.isMap()) maps.append(value.toMap());
    return maps;
}

// Reads the count as a whole number, cutting off any fraction: 4.7 gives 4. A missing or
// non-numeric count gives the fallback.
std::int64_t sessionsOf(const ValueMap& entry, std::int64_t otherwise) {
    const Value* sessions = entry.find(QStringLiteral("numberOfSessions"));
    return sessions && sessions->isNumber() ? std::int64_t(sessions->toDouble()) : otherwise;
}

// Refuses an empty id before any request is made. Both callers do this inside their try block, so
// it ends as a failure notice.
DocumentReference memberRef(const QString& uid) {
    if (uid.isEmpty()) throw std::invalid_argument("the member has no id");
    return EnvironmentManager::instance().getUserCollection().doc(uid);
}

// Free coroutines over copies: g++ 12 loses `this` in coroutine members that hand lambdas on.
QCoro::Task<void> checkInTransaction(DocumentReference member, DocumentReference day, DocumentReference access,
                                     ValueMap accessEntry, QString gymName, QString dayId, Timestamp midnight) {
    // The three writes are stored together or not at all, so a visit is never counted without its
    // access entry. Firestore may run the callback more than once; it therefore reads the member
    // afresh on each run.
    co_await Firestore::instance().runTransaction([&](Transaction& t) -> QCoro::Task<void> {
        const DocumentSnapshot snapshot = co_await t.get(member);
        const std::optional<ValueArray> entries = withEntriesOf(snapshot, gymName, false, [&](ValueMap& entry) {
            entry.set(QStringLiteral("last_check_in"), midnight);
            const Value* sessions = entry.find(QStringLiteral("numberOfSessions"));
            // Only an entry that already has a numeric count loses a session, such as 8 to 7.
            // Others just get the new check-in date.
            if (sessions && sessions->isNumber()) entry.set(QStringLiteral("numberOfSessions"), sessionsOf(entry, 0) - 1);
        });
        // Thrown before the first write is queued, so a refused check-in leaves the day's count
        // alone as well.
        if (!entries) throw NotEnrolled("the member has no entry for the gym " + gymName.toStdString());
        // The increment is applied by the database, so no read of the day is needed. With the
        // merge, the first check-in of a day creates the document with a count of 1.
        WriteData dayData{{QStringLiteral("date_key"), dayId}, {QStringLiteral("numberOfAccess"), FieldValue::increment(1)}};
        t.set(day, std::move(dayData), SetOptions::mergeAll());
        // Passes a copy, because a second run of the callback needs the entry intact.
        t.set(access, WriteData(accessEntry), SetOptions::mergeAll());
        // Firestore cannot change a single element of an array in place, so the full list is
        // written; the merge leaves the member's other fields alone.
        WriteData memberData{{QStringLiteral("gym_subscriptions"), *entries}};
        t.set(member, std::move(memberData), SetOptions::mergeAll());
    });
}

// Gives back the entries as written, which saves the caller another read. Each run of the callback
// overwrites `written`, so it ends up holding the list of the last run.
QCoro::Task<ValueArray> sessionTransaction(DocumentReference member, QString gymName, std::int64_t delta) {
    ValueArray written;
    co_await Firestore::instance().runTransaction([&](Transaction& t) -> QCoro::Task<void> {
        const DocumentSnapshot snapshot = co_await t.get(member);
        const std::optional<ValueArray> changed = withEntriesOf(snapshot, gymName, true, [&](ValueMap& entry) {
            // A missing count starts from 0: adding 5 gives 5, while a stored 8 with a delta of -3
            // also gives 5.
            entry.set(QStringLiteral("numberOfSessions"), sessionsOf(entry, 0) + delta);
        });
        if (!changed) throw std::runtime_error("the member has no entry for the gym " + gymName.toStdString());
        written = *changed;
        WriteData data{{QStringLiteral("gym_subscriptions"), written}};
        t.update(member, std::move(data));
    });
    co_return written;
}

}  // namespace

// Takes out the suffix wherever it occurs: "North-check-out" gives "North", and a name without it
// comes back unchanged.
QString checkInGymId(const QString& currentGym) {
    QString id = currentGym;
    return id.remove(QStringLiteral("-check-out"));
}

// A slash would split the document path, so it becomes an underscore: "x1" and "A/B" give
// "x1_A_B". Without a name the id ends in "_null".
QString gymAccessUidFor(const QString& random, const std::optional<QString>& name) {
    QString shown = name.value_or(QStringLiteral("null"));
    return random + '_' + shown.replace('/', '_');
}

QCoro::Task<bool> MemberCheckInWrites::callCheckInUser(RegularUserModel user, QString gymName) {
    // Read outside the try block so that the handlers can log it. A missing id becomes empty text,
    // which memberRef then refuses.
    const QString uid = user.user_ID.value_or(QString());
    try {
        // The clock is read once for the day id, the entry's update time and the midnight stamp,
        // so these three agree even when the date changes during the call.
        const QDateTime now = clock::now();
        // The stripped id names the gym's document, while the member's entries are matched against
        // gymName as it was given.
        const QString gymId = checkInGymId(gymName);
        const QString dayId = TransformDateController::dayId(now.date());
        CheckedInModel entry;
        entry.name = user.name;
        entry.email = user.email;
        entry.time_in = TransformDateController::shared().getCurrentDateTransformedTime();
        entry.image_path = user.imagePath;
        entry.dateUpdated = DateTime::fromQDateTime(now);
        entry.gymAccessUid = gymAccessUidFor(StringRandomize::instance().getRandomString(), user.name);

        const DocumentReference member = memberRef(uid);
        const DocumentReference day = EnvironmentManager::instance().getGymsCollection().doc(gymId)
                                          .collection(QStringLiteral("check_in")).doc(dayId);
        const DocumentReference access = day.collection(QStringLiteral("gym_access_entries")).doc(*entry.gymAccessUid);
        const Timestamp midnight = DateTime::fromQDateTime(QDateTime(now.date(), QTime(0, 0))).toTimestamp();
        co_await checkInTransaction(member, day, access, entry.toJson(), gymName, dayId, midnight);
        showLogsInfo("User " + uid + " checked in at " + gymId);
        co_return true;
    } catch (const NotEnrolled& e) {
        // A refusal gets a warning of its own, apart from the write failures below, because here
        // the member was read and simply has no entry for the gym.
        showLogsError(QStringLiteral("Check-in refused: ") + QString::fromUtf8(e.what()) + " \n UID: " + uid);
        const AppLocalizations& t = appLocalizations();
        raiseNotice(SnackbarType::warning, t.warning(),
                    t.pick(QStringLiteral("This member is not enrolled in this gym."),
                           QStringLiteral("Acest membru nu este înscris la această sală.")));
        co_return false;
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while check in user \n ") + QString::fromUtf8(e.what()) + " \n UID: " + uid);
        raiseWriteFailure(failedWriteOf(e), &AppLocalizations::error_text, &AppLocalizations::something_went_wrong);
        co_return false;
    }
}

// `count` is the size of the change, not the new total, and isRemoveSessions gives it its sign: 3
// with the flag set is a delta of -3.
QCoro::Task<std::pair<std::int64_t, QList<ValueMap>>> MemberCheckInWrites::changeUserSessions(
    std::int64_t count, QString gymName, QList<ValueMap> entries, std::int64_t currentCount, bool isRemoveSessions,
    QString uid) {
    try {
        const DocumentReference member = memberRef(uid);
        const ValueArray written = co_await sessionTransaction(member, gymName, isRemoveSessions ? -count : count);
        const QList<ValueMap> maps = mapsOf(written);
        std::int64_t newCount = currentCount;
        // Looks for the first entry with the gym's name, which is the one the transaction changed,
        // and reports the count that was written rather than one worked out from currentCount.
        for (const ValueMap& entry : maps) {
            const Value* name = entry.find(QStringLiteral("name"));
            if (name && name->isString() && name->toString() == gymName) {
                newCount = sessionsOf(entry, currentCount);
                break;
            }
        }
        showLogsInfo("Updated user " + uid + " sessions to " + QString::number(newCount));
        raiseNotice(SnackbarType::success, &AppLocalizations::success_text, &AppLocalizations::updated_user_sessions);
        co_return std::pair{newCount, maps};
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while changing user sessions: ") + QString::fromUtf8(e.what()));
        raiseWriteFailure(failedWriteOf(e), &AppLocalizations::something_went_wrong,
                          &AppLocalizations::error_updating_sessions);
        // Gives back the caller's own values, so the page can go on showing what it had before the
        // attempt.
        co_return std::pair{currentCount, entries};
    }
}

}  // namespace palvo
