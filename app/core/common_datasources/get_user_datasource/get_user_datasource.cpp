/*
 * Fetches one administrator or member document, turns it into a model and logs the result through
 * the masking text form. The administrator read also sets shared state: a successful one replaces
 * the administrator held by UserController, a failed parse leaves the former one in place. Most
 * failures end here as a log line and an empty model, so callers have to recognise the empty
 * model; readAdmin is the exception and lets a failed fetch through.
 */
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"

#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/core/common_datasources/log_text.h"
#include "app/core/common_datasources/notice.h"
#include "app/core/common_models/model_read_error.h"
#include "app/core/environment_manager/environment_manager.h"
#include "platform/registry/controller_registry.h"

#include <exception>

namespace palvo {

namespace {

// A missing document reads as an error of its own rather than as its first missing key.
const DocumentSnapshot& existing(const DocumentSnapshot& document) {
    if (!document.exists()) throw ModelReadError(document.path(), QString(), "document does not exist");
    return document;
}

}  // namespace

GetUserDataSource& GetUserDataSource::instance() {
    static GetUserDataSource source;
    return source;
}

// Folds both of readAdmin's failures into one empty model: nullopt falls through to the last line,
// and a thrown fetch error is logged first. Callers that must tell them apart use readAdmin.
QCoro::Task<AdminModel> GetUserDataSource::getAdmin(QString uid) {
    try {
        const std::optional<AdminModel> admin = co_await readAdmin(uid);
        if (admin) co_return *admin;
    } catch (const std::exception& error) {
        showLogsError(QString("Error while get admin: ") + error.what());
    }
    co_return AdminModel();
}

QCoro::Task<std::optional<AdminModel>> GetUserDataSource::readAdmin(QString uid) {
    if (uid.isEmpty()) {
        showLogsError("Error while get admin: no user id given");
        co_return std::nullopt;
    }
    // Kept outside the try so that a fetch error reaches the caller; moved inside, it would still
    // pass the handler, which takes ModelReadError only.
    const DocumentSnapshot document = co_await EnvironmentManager::instance().getAdminsCollection().doc(uid).get();
    try {
        AdminModel admin = AdminModel::fromDocument(existing(document).data(), document.path());
        AdminRestrictionController::instance().logIgnoredRights(admin);
        // Comes after parsing, so an incomplete document throws before it can replace the current
        // administrator.
        controllers().find<UserController>().admin.set(admin);
        showLogsInfo("Successfully got admin\nCurrent admin\n " + mapLogText(admin.toJson()));
        co_return admin;
    } catch (const ModelReadError& error) {
        showLogsError(QString("Error while get admin: ") + error.what());
    }
    co_return std::nullopt;
}

QCoro::Task<RegularUserModel> GetUserDataSource::getUserByUid(QString uid) {
    try {
        const DocumentSnapshot document = co_await EnvironmentManager::instance().getUserCollection().doc(uid).get();
        RegularUserModel user = RegularUserModel::fromDocumentSnapshot(existing(document).data(), document.path());
        showLogsInfo(mapLogText(user.toJson()));
        co_return user;
    } catch (const std::exception& error) {
        // raiseNotice swallows standard exceptions, so the log line below is still written when no
        // notice can be shown.
        raiseNotice(SnackbarType::warning, &AppLocalizations::something_went_wrong,
                    &AppLocalizations::user_not_found);
        showLogsError(QString("Error get user: ") + error.what());
    }
    co_return RegularUserModel();
}

QCoro::Task<RegularUserModel> GetUserDataSource::getUserByEmail(QString email) {
    try {
        const QuerySnapshot result =
            co_await EnvironmentManager::instance().getUserCollection().where("email", email).get();
        RegularUserModel user;
        // Each match overwrites the one before: documents A, B give B. No match gives the empty
        // model with neither an error line nor a notice.
        for (const DocumentSnapshot& document : result.docs()) {
            user = RegularUserModel::fromQueryDocument(document.data(), document.path());
        }
        co_return user;
    } catch (const std::exception& error) {
        showLogsError("Error while get user by email " + email + "\n Error " + error.what());
    }
    co_return RegularUserModel();
}

}  // namespace palvo
