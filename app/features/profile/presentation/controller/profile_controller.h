#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "app/core/logger/logger_mixin.h"
#include "app/features/profile/presentation/controller/profile_state.h"
#include "platform/registry/controller.h"

class AccountSecureStorage;
class DashboardController;
class GymAccessHistoryController;
class ProfileRepository;
class UserController;

// The administrator's own profile: the gym selector, the gym switch, the password reset and the
// sign-out. Built on first use and removed at sign-out.
class ProfileController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    ProfileController(std::shared_ptr<ProfileState> state, std::shared_ptr<ProfileRepository> repository,
                      std::shared_ptr<AccountSecureStorage> accountSecureStorage);

    std::shared_ptr<ProfileState> state;

    // Ends the session; this controller is removed at the end, so nothing may use it afterwards.
    QCoro::Task<void> onSignOutEvent();
    // Runs the request with the busy flag set; the flag is cleared however it ends.
    QCoro::Task<void> onResetPasswordEvent(QString email);
    void loadGymsEvent();
    bool getSelectedGym(const QString& name) const;
    QCoro::Task<void> changeGymEvent(QString gymName);

private:
    // The access history loads its data afresh when it is next shown, for the new gym.
    void markAccessHistoryForReload();
    // Nothing of the administrator who signed out stays for the next one: the dashboard's gym,
    // count, page and panel, today's check-ins, the members' lists and selection, the sales and
    // invoices of the last month shown, and the access history read so far.
    void forgetSignedOutAdministrator();
    void forgetMembersOfSignedOutAdministrator();

    std::shared_ptr<ProfileRepository> repository_;
    std::shared_ptr<AccountSecureStorage> accountSecureStorage_;
    UserController& user_;
    DashboardController& dashboard_;
    GymAccessHistoryController& accessHistory_;
};
