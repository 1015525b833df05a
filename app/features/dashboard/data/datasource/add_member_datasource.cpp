/*
 * Enrols an existing account in the gyms of a location group. It looks up the member by e-mail and
 * the gyms by name, turns down a duplicate or incomplete enrolment, then updates the member and
 * the principal gym in one transaction; the push message and the success notice come after that.
 * The duplicate test is made twice, first on the data looked up and again on what the transaction
 * reads. Problems found after the first checks travel as exceptions to the handlers at the end,
 * which log them or choose the notice.
 */
#include "app/features/dashboard/data/datasource/add_member_datasource.h"

#include "app/core/common_controllers/gym_location_controller.h"
#include "app/core/common_datasources/get_gym_datasource/collect_full_gym_api.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "app/core/common_datasources/notice.h"
#include "app/core/notifications_plugin/notification_center/notification_center.h"
#include "app/core/notifications_plugin/notification_controllers/language_notification_controller.h"
#include "platform/clock/clock.h"
#include "platform/firestore/transaction.h"

#include <algorithm>
#include <stdexcept>

namespace {

using palvo::AppLocalizations;

// Why an enrolment ended without writing; each kind has its notice.
struct EnrolmentStop : std::runtime_error {
    // alreadyMember ends in a warning; the other two are logged and shown as errors.
    enum class Kind { accountMissing, gymMissing, alreadyMember };
    EnrolmentStop(Kind kind, const std::string& what) : std::runtime_error(what), kind(kind) {}
    Kind kind;
};

// The day starts in the local time zone. Where a clock change skips midnight, startOfDay() gives
// the first moment that day has.
palvo::Value midnight(const QDate& day) { return palvo::Timestamp{day.startOfDay().toSecsSinceEpoch(), 0}; }

bool holdsCode(const palvo::Value* codes, std::int64_t code) {
    // A member document without the field, or with something other than an array in it, counts as
    // not enrolled.
    if (!codes || !codes->isArray()) return false;
    // Compared as doubles, so a code stored as 12 or as 12.0 matches 12 alike; entries that are
    // not numbers are passed over.
    for (const palvo::Value& held : codes->toArray())
        if (held.isNumber() && held.toDouble() == double(code)) return true;
    return false;
}

// All that the transaction needs, prepared beforehand. newEntries and codes are filled in the same
// loop and hold one item per gym, in the same order.
struct Enrolment {
    palvo::DocumentReference member;
    palvo::DocumentReference principalGym;
    QString principalName;
    std::int64_t principalCode;
    palvo::ValueArray newEntries;
    palvo::ValueArray codes;
    QString email;
};

// Reads the member's entries and codes afresh and writes both documents together, so a payment or
// check-in made since the member was looked up is kept and nothing is half-written.
QCoro::Task<void> enrolInTransaction(const Enrolment& e) {
    // Firestore may run a transaction body again when a document it has read changes before the
    // commit. The body therefore builds its data from new reads each time and changes nothing
    // outside itself. Both reads come before the first write, as Firestore demands.
    co_await palvo::Firestore::instance().runTransaction([&e](palvo::Transaction& t) -> QCoro::Task<void> {
        const palvo::DocumentSnapshot member = co_await t.get(e.member);
        const palvo::DocumentSnapshot gym = co_await t.get(e.principalGym);
        // The three checks throw before any update is queued, so a stopped enrolment writes
        // nothing.
        if (!member.exists()) throw EnrolmentStop(EnrolmentStop::Kind::accountMissing, "no document " + e.member.path().toStdString());
        if (!gym.exists()) throw EnrolmentStop(EnrolmentStop::Kind::gymMissing, "no document " + e.principalGym.path().toStdString());
        // Another enrolment may have been saved since the first check in addMemberToGym, so the
        // question is asked again of the document just read.
        if (holdsCode(member.field(QStringLiteral("gymIds")), e.principalCode))
            throw EnrolmentStop(EnrolmentStop::Kind::alreadyMember, "already enrolled");
        // The update replaces the whole array, so the stored entries are copied first and the new
        // ones appended: two stored and three new make five. Leaving out the copy would erase the
        // member's other subscriptions.
        palvo::ValueArray entries;
        if (const palvo::Value* stored = member.field(QStringLiteral("gym_subscriptions")); stored && stored->isArray())
            entries = stored->toArray();
        entries.insert(entries.end(), e.newEntries.begin(), e.newEntries.end());

        palvo::WriteData memberData;
        memberData.set(QStringLiteral("current_gym"), e.principalName);
        memberData.set(QStringLiteral("gym_subscriptions"), entries);
        // arrayUnion adds only what is not there yet: [3, 7] joined with [7, 9] becomes [3, 7, 9].
        memberData.set(QStringLiteral("gymIds"), palvo::FieldValue::arrayUnion(e.codes));
        t.update(e.member, std::move(memberData));
        palvo::WriteData gymData;
        // Only the principal gym lists the member; the other gyms of the group get no write. An
        // e-mail already in the list is not added twice.
        gymData.set(QStringLiteral("members"), palvo::FieldValue::arrayUnion(palvo::ValueArray{palvo::Value(e.email)}));
        t.update(e.principalGym, std::move(gymData));
    });
}

void warn(palvo::LocalizedText message) {
    palvo::raiseNotice(palvo::SnackbarType::warning, &AppLocalizations::warning, message);
}

}  // namespace

AddMemberDatasource::AddMemberDatasource(palvo::CollectionReference users, palvo::CollectionReference gyms)
    : users_(std::move(users)), gyms_(std::move(gyms)) {}

// Builds the subscription entry for one gym. The next payment is set to yesterday, so on 10 May it
// reads 9 May and already lies in the past, while the last payment and check-in read 10 May. A
// missing code, name or image is written as null, so each entry has the same keys.
palvo::ValueMap AddMemberDatasource::newGymEntry(const palvo::GymFullModel& gym, const QDate& today) {
    const palvo::Value todayAtMidnight = midnight(today);
    return palvo::ValueMap{{QStringLiteral("code"), gym.code ? palvo::Value(*gym.code) : palvo::Value()},
                           {QStringLiteral("last_payment"), todayAtMidnight},
                           {QStringLiteral("name"), gym.name ? palvo::Value(*gym.name) : palvo::Value()},
                           {QStringLiteral("gymImagePath"), gym.gymImagePath ? palvo::Value(*gym.gymImagePath) : palvo::Value()},
                           {QStringLiteral("last_check_in"), todayAtMidnight},
                           {QStringLiteral("next_payment"), midnight(today.addDays(-1))},
                           {QStringLiteral("subscriptionTypeName"), QStringLiteral("Standard")},
                           {QStringLiteral("timeSubscriptionRestriction"), palvo::Value()},
                           {QStringLiteral("last_payment_check_date"), todayAtMidnight},
                           {QStringLiteral("numberOfSessions"), palvo::Value()},
                           {QStringLiteral("payment"), palvo::ValueArray{}},
                           {QStringLiteral("statistics"), palvo::ValueMap{}}};
}

// The parameters are taken by value because the task is suspended several times, and references to
// the caller's objects could dangle by then.
QCoro::Task<void> AddMemberDatasource::addMemberToGym(QString gymName, QString email, QList<palvo::ValueMap> locations) {
    try {
        const QStringList names = palvo::GymLocationController::instance().stripLocationListToString(locations);
        const palvo::RegularUserModel member = co_await palvo::GetUserDataSource::instance().getUserByEmail(email);
        const QList<palvo::GymFullModel> group = co_await palvo::CollectFullGymApi::shared().collectAndSortGivenGyms(names);
        const palvo::GymFullModel principal = palvo::GymLocationController::instance().findPrincipalGymLocationModel(locations, group);

        if (palvo::isRegularUserNullOrEmpty(member)) {
            showLogsError(QStringLiteral("No member account with the e-mail address given"));
            warn(&AppLocalizations::user_not_existent);
            co_return;
        }
        // A first check on the data just looked up, which spares a plain duplicate the
        // transaction. A principal gym without a code is passed as -1 here; the code itself is
        // demanded further down.
        if (isAlreadyRegistered(principal.code.value_or(-1), member.gymIds.value_or(QList<std::int64_t>()))) {
            warn(&AppLocalizations::user_already_registered);
            co_return;
        }
        // Without a principal gym, its name or every gym's code the writes would land nowhere sound; a
        // gym of the group without a document would leave the member enrolled in part of it.
        const bool everyGymFound = std::all_of(names.begin(), names.end(), [&group](const QString& name) {
            // With names A, B and C and documents for A and B only, C finds no match and the
            // enrolment stops. A gym without a name matches nothing.
            return std::any_of(group.begin(), group.end(), [&name](const auto& g) { return g.name == name; });
        });
        // The empty group needs its own test, because all_of is true for an empty range.
        const bool groupComplete = !group.isEmpty() && everyGymFound &&
                                   std::all_of(group.begin(), group.end(), [](const auto& g) { return g.code.has_value(); });
        // Past this check the principal's name and code and each gym's code are known to be set;
        // the dereferences below depend on it.
        if (principal.name.value_or(QString()).isEmpty() || !principal.code || !groupComplete)
            throw EnrolmentStop(EnrolmentStop::Kind::gymMissing, "a gym of the location group has no document, or the group has no principal gym with a name and codes");
        // The id becomes a document path: an empty one names no document, and a slash would split
        // it into further path segments.
        const QString uid = member.user_ID.value_or(QString());
        if (uid.isEmpty() || uid.contains(QLatin1Char('/')))
            throw EnrolmentStop(EnrolmentStop::Kind::accountMissing, "the member document has no user id");

        // The values follow the field order of Enrolment; the two empty braces are newEntries and
        // codes, filled below. Gym documents are addressed by the gym's name.
        Enrolment enrolment{users_.doc(uid), gyms_.doc(*principal.name), *principal.name, *principal.code, {}, {}, email};
        // Read once, so all entries carry the same day even if midnight passes during the loop.
        const QDate today = palvo::clock::now().date();
        for (const palvo::GymFullModel& gym : group) {
            enrolment.codes.push_back(*gym.code);
            enrolment.newEntries.push_back(newGymEntry(gym, today));
        }
        // This inner handler takes Firestore errors only; an EnrolmentStop thrown in the
        // transaction body is not one and goes on to the outer handlers.
        try {
            co_await enrolInTransaction(enrolment);
        } catch (const palvo::FirestoreError& error) {
            // An enrolment that may have been saved, never reached the database or that the store could
            // not write says nothing of the account.
            if (!palvo::failedWriteOf(error).isUnexplainedRefusal()) throw;
            // What remains is a refusal without an explanation, which is reported as a missing
            // account. Thrown from inside a handler, it leaves the inner try and is caught by the
            // EnrolmentStop handler below.
            throw EnrolmentStop(EnrolmentStop::Kind::accountMissing, error.what());
        }
        showLogsInfo(QStringLiteral("Saved member ") + email);

        // Worded in the language stored for the member, not the administrator's, with English when
        // none is stored. It names the gym passed by the caller, not the principal gym.
        const QString message = palvo::LanguageNotificationController::instance().enrollUserNotificationMessage(
            member.localeCode.value_or(QStringLiteral("en")), gymName);
        co_await palvo::NotificationCenter::instance().sendPushNotification(message, std::nullopt,
                                                                            member.deviceToken.value_or(QString()));
        palvo::raiseNotice(palvo::SnackbarType::success, &AppLocalizations::great_text, &AppLocalizations::user_subscribed_to_gym);
    } catch (const EnrolmentStop& stop) {
        // This handler has to stand before the one for std::exception: the first match wins, and
        // there the kind would be lost.
        if (stop.kind == EnrolmentStop::Kind::alreadyMember) {
            warn(&AppLocalizations::user_already_registered);
        } else {
            showLogsError(QStringLiteral("Error ") + QString::fromUtf8(stop.what()));
            palvo::raiseNotice(palvo::SnackbarType::error, &AppLocalizations::error_text,
                               stop.kind == EnrolmentStop::Kind::gymMissing ? &AppLocalizations::gym_not_found
                                                                            : &AppLocalizations::account_not_found);
        }
    } catch (const palvo::GymsReadError& error) {
        // The gyms' reader has shown its notice: nobody was enrolled.
        showLogsError(QStringLiteral("Error ") + QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        // Takes what the handlers above did not, such as Firestore errors passed on from the
        // transaction. failedWriteOf classifies the error, and the notice is raised from that.
        showLogsError(QStringLiteral("Error ") + QString::fromUtf8(error.what()));
        palvo::raiseWriteFailure(palvo::failedWriteOf(error), &AppLocalizations::error_text,
                                 &AppLocalizations::something_went_wrong);
    }
}
