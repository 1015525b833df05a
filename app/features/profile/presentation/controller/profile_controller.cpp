/*
 * Runs the administrator's sign-out, gym switch and password reset as coroutines over the
 * repository, and fills ProfileState, which the profile widgets watch. Other controllers can be
 * reset or removed while a request is pending, this one included, so the code checks a QPointer to
 * itself after an await before it touches members again. Sign-out clears the stored credential,
 * then the session's data, and ends the session last. A gym switch stores the new gym first and
 * restarts the dashboard streams only if that worked. Both leave the access history marked for a
 * fresh load.
 */
#include "app/features/profile/presentation/controller/profile_controller.h"

#include <QPointer>

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/core/cache_manager/account_secure_storage.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/core/common_datasources/notice.h"
#include "app/features/authentication/presentation/controller/authentication_controller.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "app/features/logistics/presentation/controller/gym_access_history_controller.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "app/features/members/presentation/controller/all_members_controller.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/sales/presentation/controller/sales_controller.h"
#include "app/features/profile/domain/profile_repository.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

namespace {

// Gives an empty string when the entry has no name or the name is not a string, so callers can
// compare names without checking the entry first.
QString nameOf(const palvo::ValueMap& entry) {
    const palvo::Value* name = entry.find(QStringLiteral("name"));
    return name && name->isString() ? name->toString() : QString();
}

// Takes both language versions of the detail text; the title comes from the shared localizations,
// and pick chooses between the two.
void showFailure(const QString& en, const QString& ro) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    palvo::CustomSnackBar::instance().generateCustomSnackBar(t.something_went_wrong(), t.pick(en, ro),
                                                             palvo::SnackbarType::error);
}

}  // namespace

// The three other controllers are looked up once and held by reference. They must outlive this
// object, so code that runs while it exists may empty them but must not remove them from the
// registry.
ProfileController::ProfileController(std::shared_ptr<ProfileState> state, std::shared_ptr<ProfileRepository> repository,
                                     std::shared_ptr<AccountSecureStorage> accountSecureStorage)
    : state(std::move(state)),
      repository_(std::move(repository)),
      accountSecureStorage_(std::move(accountSecureStorage)),
      user_(palvo::controllers().find<UserController>()),
      dashboard_(palvo::controllers().find<DashboardController>()),
      accessHistory_(palvo::controllers().find<GymAccessHistoryController>()) {}

QCoro::Task<void> ProfileController::onSignOutEvent() {
    // The stored credential goes first: whatever fails later, the next start must not sign this
    // administrator in silently. A credential that cannot be cleared is said so.
    QPointer<ProfileController> self(this);
    // The local shared pointer keeps the storage alive through the await, even if this controller
    // and its member are deleted meanwhile.
    std::shared_ptr<AccountSecureStorage> storage = accountSecureStorage_;
    try {
        co_await storage->setRefreshToken(QString());
    } catch (const std::exception& error) {
        // A failure here is logged and shown but does not stop the sign-out; the steps below still
        // run.
        showLogsError(QStringLiteral("Error while clearing the stored sign-in\nError ") + QString::fromUtf8(error.what()));
        showFailure(QStringLiteral("The saved sign-in could not be removed from this computer; the next start may "
                                   "sign this account in again."),
                    QStringLiteral("Autentificarea salvată nu a putut fi ștearsă de pe acest calculator; următoarea "
                                   "pornire ar putea autentifica din nou acest cont."));
    }
    // The controller may have been deleted during the await, and everything below reads members
    // through this.
    if (!self) co_return;
    // The feeds stop and the old session's data goes before the sign-in screen shows, so no
    // check-in of the old gym lands afterwards and the next administrator starts from nothing.
    dashboard_.cancelStreams();
    forgetSignedOutAdministrator();
    // Goes before signOutFirebase brings up the sign-in screen, so a look-up made there does not
    // meet the controller of the ended session.
    palvo::controllers().remove<AuthenticationController>();
    std::shared_ptr<ProfileRepository> repository = repository_;
    co_await repository->signOutFirebase();
    // Removing the controller deletes this object: nothing below may touch it. A controller built
    // meanwhile (the sign-in screen's password reset) is not this one and stays.
    if (self) palvo::controllers().remove<ProfileController>();
}

// Works on the dashboard's state in place, because dashboard_ is a held reference. The streams
// must already be cancelled, or a late update could fill these fields again.
void ProfileController::forgetSignedOutAdministrator() {
    DashboardState& dashboard = dashboard_.state();
    dashboard.gym.set(palvo::GymFullModel());
    dashboard.activeMembers.set(0);
    // Set together with the emptied gym and the count of 0, so that those values stand as not yet
    // loaded.
    dashboard.isLoading.set(true);
    dashboard.startError.set(QString());
    dashboard.pages.set({{0, DashboardPageKind::dashboard}});
    dashboard.pageIndex.set(0);
    dashboard.detailsSelection.set(0);
    // The look-up is made only when a registration exists; otherwise there are no check-ins to
    // empty.
    if (palvo::controllers().isRegistered<LogisticsController>())
        palvo::controllers().find<LogisticsController>().state().todayCheckIns.assign({});
    forgetMembersOfSignedOutAdministrator();
}

void ProfileController::forgetMembersOfSignedOutAdministrator() {
    // Removed controllers keep their registrations: the next administrator's look-ups build them
    // with empty states. The access history lives on, emptied and back on its year tree.
    palvo::controllers().remove<SelectedMemberController>();
    palvo::controllers().remove<AllMembersController>();
    palvo::controllers().remove<SalesController>();
    palvo::controllers().remove<InvoicesController>();
    // Emptied field by field rather than removed, since accessHistory_ is a reference that would
    // dangle after a removal.
    GymAccessHistoryState& history = accessHistory_.state();
    history.years.clear();
    history.monthDays.clear();
    history.checkInDays.clear();
    history.dateCheckIns.clear();
    history.filteredDateCheckIns.clear();
    history.selectedDate.set(QString());
    history.pageController.jumpToPage(0);
    markAccessHistoryForReload();
}

QCoro::Task<void> ProfileController::onResetPasswordEvent(QString email) {
    // The destructor clears the flag on a normal end and on an exception alike. It holds its own
    // share of the state, so this also works when the controller was deleted during the request.
    struct Busy {
        std::shared_ptr<ProfileState> state;
        ~Busy() { state->isLoading.set(false); }
    } busy{state};
    state->isLoading.set(true);
    std::shared_ptr<ProfileRepository> repository = repository_;
    co_await repository->resetPasswordApi(std::move(email));
}

// Splits the administrator's gyms into the current one and the rest. With gyms A, B, C and current
// gym B, selectedGym becomes B and otherGyms becomes A, C. Without a current gym, or when no name
// matches, selectedGym is empty and the named gyms go to otherGyms. It works on a copy of the
// administrator, so it must be called again after each change of gym.
void ProfileController::loadGymsEvent() {
    const palvo::AdminModel admin = user_.admin.value();
    const QList<palvo::ValueMap> gyms = admin.gym_subscriptions.value_or(QList<palvo::ValueMap>());
    const QString current = admin.current_gym.value_or(QString());
    palvo::ValueMap selected;
    for (const palvo::ValueMap& gym : gyms) {
        if (admin.current_gym && nameOf(gym) == current) {
            selected = gym;
            break;
        }
    }
    const QString selectedName = nameOf(selected);
    std::vector<palvo::ValueMap> others;
    // Compares by name, not by position, so a second entry with the current gym's name is left out
    // as well.
    for (const palvo::ValueMap& gym : gyms)
        if (nameOf(gym) != selectedName) others.push_back(gym);
    state->selectedGym.set(selected);
    state->otherGyms.assign(std::move(others));
}

// Asks the administrator record directly, not ProfileState, so the answer can change before
// loadGymsEvent has run again. An administrator without a current gym gives false for any name.
bool ProfileController::getSelectedGym(const QString& name) const {
    return user_.admin.value().current_gym == name;
}

// The name is taken by value, so the coroutine owns a copy that stays valid across the awaits even
// if the caller's string is gone.
QCoro::Task<void> ProfileController::changeGymEvent(QString gymName) {
    // Choosing the gym that is already current sends no request, and the selector stays as it is
    // because the collapse comes after this check.
    if (getSelectedGym(gymName)) co_return;
    state->gymSelectorController.collapse();
    const QString adminId = user_.admin.value().user_ID.value_or(QString());
    QPointer<ProfileController> self(this);
    std::shared_ptr<ProfileRepository> repository = repository_;
    // The failure is kept and handled after the try block, so that the check for a deleted
    // controller comes first and covers both outcomes.
    std::optional<palvo::FailedWrite> failure;
    try {
        co_await repository->changeGymApi(gymName, adminId);
    } catch (const std::exception& error) {
        failure = palvo::failedWriteOf(error);
    }
    if (!self) co_return;
    if (failure) {
        // The feeds stay with the gym that is still stored.
        const palvo::AppLocalizations& t = palvo::appLocalizations();
        palvo::raiseWriteFailure(*failure, t.something_went_wrong(),
                                 t.pick(QStringLiteral("The gym could not be changed."), QStringLiteral("Sala nu a putut fi schimbată.")));
        co_return;
    }
    // The member on show belongs to the old gym: a check-in or payment from their page would land
    // in the new one.
    if (palvo::controllers().isPrepared<SelectedMemberController>())
        palvo::runDetached(palvo::controllers().find<SelectedMemberController>().onSetSelectedIdEvent(QString()),
                           QStringLiteral("Clear the selected member"));
    DashboardController& dashboard = dashboard_;
    // Awaited before the page and panel go back to 0, so they are switched after the dashboard's
    // streams have been set up again.
    co_await dashboard.initStreams({.isForceCancelAllStreams = true});
    if (!self) co_return;
    // The repository has re-read the administrator by now, so the lists change over: after a
    // switch from A to B, B is the selected gym and A is among the others.
    loadGymsEvent();
    palvo::runDetached(dashboard.changePageView(0), QStringLiteral("changePageView"));
    palvo::runDetached(dashboard.changeDetailsSelection(0), QStringLiteral("changeDetailsSelection"));
    markAccessHistoryForReload();
}

void ProfileController::markAccessHistoryForReload() { accessHistory_.setIsFirstLoad(true); }
