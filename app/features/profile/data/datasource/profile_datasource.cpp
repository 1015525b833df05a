/*
 * Handles sign-out, password reset and the change of gym, each with its own way of reporting
 * failure. Sign-out only logs an error, password reset shows the user a snack bar, and the gym
 * change logs and rethrows so that the caller can react. A caller therefore cannot tell from a
 * completed sign-out task that it succeeded.
 */
#include "app/features/profile/data/datasource/profile_datasource.h"

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "app/core/common_datasources/unreachable.h"
#include "app/core/environment_manager/environment_manager.h"
#include "app/core/router/route_flags.h"
#include "app/localization/app_localizations.h"
#include "platform/auth/auth.h"
#include "platform/navigation/navigator.h"

ProfileDatasource::ProfileDatasource(std::shared_ptr<palvo::KeyValueStore> store)
    : CacheManager(std::move(store)), admins_(EnvironmentManager::instance().getAdminsCollection()) {}

QCoro::Task<void> ProfileDatasource::signOutFirebase() {
    try {
        // Comes first: if it throws, the flag, the navigation and the stored id are left
        // untouched.
        co_await palvo::Auth::instance().signOut();
        RouteFlags::appLoaded = true;
        // Without a root navigator only the navigation is skipped; the steps after it still run.
        if (palvo::Navigator* navigator = palvo::Navigator::root()) navigator->pushNamed(QStringLiteral("/authentication"));
        co_await saveUserUUID();
        showLogsInfo(QStringLiteral("User signed out"));
    } catch (const std::exception& error) {
        showLogsInfo(QStringLiteral("Error while sign out\nError ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> ProfileDatasource::resetPasswordApi(QString email) {
    // The log gets the error code in refusal, while shown may be replaced by a readable message
    // for the snack bar.
    QString refusal, shown;
    bool refused = false;
    try {
        co_await palvo::Auth::instance().sendPasswordResetEmail(email);
    } catch (const palvo::AuthException& error) {
        refused = true;
        refusal = shown = error.code();
        // No answer is no refusal: the user is told to check the connection, not shown a code.
        if (palvo::isUnreachable(error)) shown = palvo::serviceUnreachableMessage();
    }
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    if (refused) {
        palvo::CustomSnackBar::instance().generateCustomSnackBar(t.something_went_wrong(), shown, palvo::SnackbarType::error);
        showLogsInfo(QStringLiteral("Error while send reset password email\nError -> ") + refusal);
        co_return;
    }
    palvo::CustomSnackBar::instance().generateCustomSnackBar(t.success_text(), t.check_your_email(), palvo::SnackbarType::success);
    showLogsInfo(QStringLiteral("Reset password email sent"));
}

QCoro::Task<void> ProfileDatasource::changeGymApi(QString gymName, QString adminId) {
    try {
        palvo::WriteData data;
        data.set(QStringLiteral("current_gym"), gymName);
        // The write lands before the re-read starts, so the administrator read back holds the new gym.
        co_await admins_.doc(adminId).set(std::move(data), palvo::SetOptions::mergeAll());
        const palvo::AdminModel admin = co_await palvo::GetUserDataSource::instance().getAdmin(adminId);
        // A mismatch is treated as a failure: the throw lands in the catch below, is logged and
        // goes on to the caller.
        if (admin.current_gym != gymName) throw std::runtime_error("the administrator read back does not hold the new gym");
        showLogsInfo(QStringLiteral("Changed gym, data updated to ") + gymName + QStringLiteral(" "));
    } catch (const std::exception& error) {
        showLogsInfo(QStringLiteral("Error while change gym ") + QString::fromUtf8(error.what()));
        throw;
    }
}
