/*
 * Writes one changed profile field to a user's document and then refreshes the copy held in
 * memory. The value is converted first, then `isMember` chooses the collection, the field is
 * updated, and the member or administrator is read again. A busy flag covers both the write and
 * the reload, and a std::exception from any of these steps ends in the one handler.
 */
#include "app/core/common_datasources/change_profile_field_datasource/change_profile_data_api.h"

#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_controllers/update_data_controller.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "app/core/common_datasources/log_text.h"
#include "app/core/common_datasources/notice.h"
#include "app/core/environment_manager/environment_manager.h"
#include "platform/registry/controller_registry.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <stdexcept>

namespace palvo {

namespace {

// dd?MM?yyyy read from fixed positions, as that day at local midnight.
Value dateOfBirth(const QString& text) {
    const QString iso = TransformDateController::formatDate(text);
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    // "31/02/2024" becomes "2024-02-31", which has the right shape but is no real day, so it is
    // refused here.
    if (!date.isValid()) throw std::invalid_argument("not a valid date: " + iso.toStdString());
    return Timestamp{date.startOfDay().toSecsSinceEpoch(), 0};
}

// Clears the busy flag however the write ends.
class BusyScope {
public:
    BusyScope() : controller_(&controllers().find<UpdateDataController>()) { controller_->isLoading.set(true); }
    ~BusyScope() {
        if (controller_) controller_->isLoading.set(false);
    }

private:
    // Becomes null if the controller is destroyed while the write is suspended, and the destructor
    // then leaves it alone.
    QPointer<UpdateDataController> controller_;
};

}  // namespace

ChangeProfileDataApi& ChangeProfileDataApi::shared() {
    static ChangeProfileDataApi api;
    return api;
}

QCoro::Task<void> ChangeProfileDataApi::updateProfileDataApi(QString value, QString key, bool isMember, QString uid,
                                                             OverlayHandle dialog) {
    try {
        // Lives inside the try block, so unwinding clears the flag before the handler below
        // reports the error.
        BusyScope busy;
        // Without an id the write would land in no document or, through a fallback, in someone else's.
        if (uid.isEmpty()) throw std::invalid_argument("no user id for the profile write");
        // Converted before the document is touched, so an unreadable date writes nothing; values
        // of other keys are stored as the given text.
        const Value stored = key == "date_of_birth" ? dateOfBirth(value) : Value(value);
        const EnvironmentManager& environment = EnvironmentManager::instance();
        const DocumentReference document =
            (isMember ? environment.getUserCollection() : environment.getAdminsCollection()).doc(uid);
        // update() refuses a missing document: a member removed meanwhile stays removed.
        WriteData field;
        field.set(key, stored);
        co_await document.update(std::move(field));
        showLogsInfo("Data updated: \n " + key + " : " + valueLogText(stored));
        if (isMember) {
            // Read into a local first: if the reload throws, the shown member is unchanged and the
            // dialog is not closed here.
            RegularUserModel member = co_await GetUserDataSource::instance().getUserByUid(uid);
            reloadedMember.update([&](RegularUserModel& shown) { shown = std::move(member); });
            dialog.close();
        } else {
            // This path refreshes the administrator and leaves `dialog` untouched.
            co_await GetUserDataSource::instance().getAdmin(uid);
        }
    } catch (const std::exception& error) {
        showLogsError("Error while update data for key " + key + " with value " + value + "\nError " + error.what());
        raiseWriteFailure(failedWriteOf(error), &AppLocalizations::error_text, &AppLocalizations::something_went_wrong);
    }
}

}  // namespace palvo
