/*
 * Takes a member out of a group of gyms, and passes check-ins and session changes on to checkIns_.
 * For a removal, the locations become gym names, a transaction reads the stored entries, and
 * splitEntries sorts out what goes and what stays. The number removed comes back through a
 * reference and decides between success and the "not enrolled" warning. Account problems travel as
 * AccountError and get their own notice; other exceptions are reported as write failures.
 */
#include "app/features/members/data/datasource/member_actions_datasource.h"

#include "app/core/common_controllers/gym_location_controller.h"
#include "app/core/common_datasources/notice.h"
#include "platform/firestore/transaction.h"

#include <stdexcept>

namespace {

// A failure that the administrator is told about as "account not found".
class AccountError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The removed entries and codes are exact copies of the stored values, because arrayRemove takes
// out only elements equal to those it is given. The two lists can differ in length.
struct Removal {
    palvo::ValueArray removedEntries;
    palvo::ValueArray removedCodes;
    palvo::Value currentGym;  // the first kept entry's name, or null
};

// Sorts the entries by whether their name is in the group. For entries A (code 1), B (code 2) and
// C (no code) with the group A and C, it removes A and C, lists code 1 and gives B as the current
// gym.
Removal splitEntries(const palvo::ValueArray& entries, const QStringList& groupNames) {
    Removal removal;
    for (const palvo::Value& entry : entries) {
        const palvo::Value* name = entry.isMap() ? entry.toMap().find(QStringLiteral("name")) : nullptr;
        // An entry that is not a map, or whose name is missing or not text, cannot match and so is
        // kept.
        const bool inGroup = name && name->isString() && groupNames.contains(name->toString());
        if (!inGroup) {
            if (removal.currentGym.isNull() && name) removal.currentGym = *name;
            continue;
        }
        removal.removedEntries.push_back(entry);
        // Only a map can have matched a name, so toMap() is valid here. An entry without a numeric
        // code is still removed, but adds nothing to the codes.
        if (const palvo::Value* code = entry.toMap().find(QStringLiteral("code")); code && code->isNumber())
            removal.removedCodes.push_back(*code);
    }
    return removal;
}

// `removed` refers to a variable of the caller, which must stay alive until this task is done;
// callDeleteMember awaits it for that reason. Firestore may run the callback again when the
// document changes meanwhile, so the count is assigned on each run and never added up.
QCoro::Task<void> removeInTransaction(palvo::DocumentReference member, QStringList groupNames, int& removed) {
    co_await palvo::Firestore::instance().runTransaction([&](palvo::Transaction& t) -> QCoro::Task<void> {
        const palvo::DocumentSnapshot snapshot = co_await t.get(member);
        if (!snapshot.exists()) throw AccountError("no member document " + member.path().toStdString());
        const palvo::Value* entries = snapshot.field(QStringLiteral("gym_subscriptions"));
        if (!entries || !entries->isArray()) throw AccountError("the member has no gym_subscriptions");
        const Removal removal = splitEntries(entries->toArray(), groupNames);
        removed = int(removal.removedEntries.size());
        // Leaves before anything is written, so current_gym also keeps its stored value when no
        // entry matched.
        if (removed == 0) co_return;
        palvo::WriteData data;
        data.set(QStringLiteral("current_gym"), removal.currentGym);
        data.set(QStringLiteral("gym_subscriptions"), palvo::FieldValue::arrayRemove(removal.removedEntries));
        data.set(QStringLiteral("gymIds"), palvo::FieldValue::arrayRemove(removal.removedCodes));
        t.update(member, std::move(data));
    });
}

}  // namespace

MemberActionsDatasource::MemberActionsDatasource(palvo::CollectionReference users) : users_(std::move(users)) {}

QCoro::Task<bool> MemberActionsDatasource::callDeleteMember(QList<palvo::ValueMap> locations, QString uid) {
    try {
        const QStringList names = palvo::GymLocationController::instance().stripLocationListToString(locations);
        // An empty id would name the collection, not a member.
        if (uid.isEmpty() || uid.contains(QLatin1Char('/'))) throw AccountError("no member id for the removal");
        int removed = 0;
        try {
            co_await removeInTransaction(users_.doc(uid), names, removed);
        } catch (const palvo::FirestoreError& error) {
            // A removal that may have been saved, never reached the database or that the store could not
            // write says nothing of the account.
            if (!palvo::failedWriteOf(error).isUnexplainedRefusal()) throw;
            throw AccountError(error.what());
        }
        if (removed == 0) {
            showLogsError(QStringLiteral("Delete member: %1 has no entry for the gyms %2").arg(uid, names.join(", ")));
            const palvo::AppLocalizations& t = palvo::appLocalizations();
            palvo::raiseNotice(palvo::SnackbarType::warning, t.warning(),
                               t.pick(QStringLiteral("This member is not enrolled in this gym"),
                                      QStringLiteral("Acest membru nu este înscris în această sală")));
            co_return false;
        }
        showLogsInfo(QStringLiteral("Removed %1 from %2 gym(s)").arg(uid).arg(removed));
        co_return true;
    } catch (const AccountError& error) {
        // AccountError is itself a std::exception, so its handler has to stand before the general
        // one.
        showLogsError(QStringLiteral("Delete member: ") + QString::fromUtf8(error.what()));
        palvo::raiseNotice(palvo::SnackbarType::error, &palvo::AppLocalizations::error_text,
                           &palvo::AppLocalizations::account_not_found);
    } catch (const std::exception& error) {
        showLogsError(QStringLiteral("Delete member: ") + QString::fromUtf8(error.what()));
        palvo::raiseWriteFailure(palvo::failedWriteOf(error), &palvo::AppLocalizations::error_text,
                                 &palvo::AppLocalizations::something_went_wrong);
    }
    co_return false;
}

// The entries are left unnamed because the write reads the stored ones itself.
QCoro::Task<bool> MemberActionsDatasource::callCheckInUser(palvo::RegularUserModel user, QString gymName,
                                                          QList<palvo::ValueMap>) {
    return checkIns_.callCheckInUser(std::move(user), std::move(gymName));
}

QCoro::Task<std::pair<std::int64_t, QList<palvo::ValueMap>>> MemberActionsDatasource::changeUserSessions(
    std::int64_t count, QString gymName, QList<palvo::ValueMap> entries, std::int64_t currentCount,
    bool isRemoveSessions, QString uid) {
    return checkIns_.changeUserSessions(count, std::move(gymName), std::move(entries), currentCount, isRemoveSessions,
                                        std::move(uid));
}
