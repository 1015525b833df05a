/*
 * Loads the gym's information entries for the panel and carries out their writes. Each write goes
 * through the repository and ends in one of two ways: the stored list replaces state_->entries, or
 * a notice tells the administrator about the failure. The controller may be destroyed while a
 * write is running, so the code after each co_await checks for that before it touches a member.
 */
#include "app/features/info_and_details_section/presentation/controller/details_controller.h"

#include "app/components/snack_bar/snackbar_type.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/core/common_datasources/notice.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/info_and_details_section/data/datsource/details_datasource.h"
#include "app/features/info_and_details_section/domain/details_repository.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/observable.h"
#include "platform/registry/controller_registry.h"

#include <QLocale>
#include <QPointer>
#include <optional>

namespace {

QString pick(const char* en, const char* ro) { return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro)); }

// Without a decimal point, exponent, "inf" or "nan" the text gets ".0": 26 becomes "26.0", while
// 45.75 stays as it is.
QString shortestNumber(const std::optional<double>& number) {
    if (!number) return QStringLiteral("null");
    QString text = QString::number(*number, 'g', QLocale::FloatingPointShortest);
    if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan")) text += ".0";
    return text;
}

std::vector<palvo::ValueMap> toVector(const QList<palvo::ValueMap>& list) { return {list.begin(), list.end()}; }

}  // namespace

// Both controllers are looked up once and kept as references, so they have to be registered before
// this one is created and must outlive it.
DetailsController::DetailsController(std::shared_ptr<DetailsState> state, std::shared_ptr<DetailsRepository> repository)
    : state_(std::move(state)),
      repository_(std::move(repository)),
      user_(palvo::controllers().find<UserController>()),
      dashboard_(palvo::controllers().find<DashboardController>()) {}

void DetailsController::onInit() {
    // The panel that creates this controller may be drawn by a binding: what is read here must not
    // make that binding redraw the panel whenever the gym changes.
    palvo::ReadTracker untracked;
    // A gym without details gives an empty list.
    state_->entries.assign(toVector(dashboard_.state().gym.value().details.value_or(QList<palvo::ValueMap>())));
}

QString DetailsController::getGymLocation() const {
    palvo::ReadTracker untracked;
    const palvo::GymFullModel& gym = dashboard_.state().gym.value();
    return shortestNumber(gym.latitude) + ", " + shortestNumber(gym.longitude);
}

bool DetailsController::canAddInfo() const {
    return !palvo::AdminRestrictionController::instance().getCurrentGymModel().blockPostDetailsAndSubscriptions.value_or(true);
}

bool DetailsController::ensureCanAddInfo() const {
    if (canAddInfo()) return true;
    palvo::raiseNotice(palvo::SnackbarType::warning, palvo::appLocalizations().warning(),
                       pick("You are not allowed to add gym information.", "Nu ai dreptul să adaugi informații despre sală."));
    return false;
}

QString DetailsController::adminEmail() const {
    palvo::ReadTracker untracked;
    // Empty when the administrator has no e-mail address.
    return user_.admin.value().email.value_or(QString());
}

// Empty when no current gym is set.
QString DetailsController::gymId() const {
    palvo::ReadTracker untracked;
    return user_.admin.value().current_gym.value_or(QString());
}

QCoro::Task<bool> DetailsController::storeNewInfoInGym(QString content, QString infoType, QString title) {
    if (!ensureCanAddInfo()) co_return false;
    // Becomes null if the controller is destroyed during the co_await, for example when its panel
    // is closed.
    QPointer<DetailsController> self(this);
    std::optional<QList<palvo::ValueMap>> stored;
    palvo::FailedWrite failed;
    try {
        // gymId() is evaluated before the coroutine suspends, so the entry goes to the gym that
        // was current when the save began, even if another is chosen meanwhile.
        stored = co_await repository_->storeNewInfoInGym(content, gymId(), infoType, title);
    } catch (const std::exception& error) {
        failed = palvo::failedWriteOf(error);
    }
    // Members are out of reach now, but the caller still learns whether the write succeeded.
    if (!self) co_return stored.has_value();
    if (!stored) {
        palvo::raiseWriteFailure(failed, pick("The gym information could not be saved.",
                                              "Informațiile despre sală nu au putut fi salvate."));
        co_return false;
    }
    // Takes the list as the transaction wrote it instead of adding the entry locally, so changes
    // made elsewhere show up as well.
    state_->entries.assign(toVector(*stored));
    co_return true;
}

QCoro::Task<bool> DetailsController::editInfoInGym(QString infoType, QString oldContent, QString oldTitle,
                                                   QString newContent, QString newTitle) {
    QPointer<DetailsController> self(this);
    // Both entries get the same infoType, so an edit cannot change the kind. The old content and
    // title must be exactly the stored ones, or the old entry is not found and stays beside the
    // new one.
    const palvo::ValueMap oldEntry = DetailsDatasource::infoEntry(oldContent, infoType, oldTitle);
    const palvo::ValueMap newEntry = DetailsDatasource::infoEntry(newContent, infoType, newTitle);
    std::optional<QList<palvo::ValueMap>> stored;
    palvo::FailedWrite failed;
    try {
        stored = co_await repository_->editInfoInGym(oldEntry, newEntry, gymId());
    } catch (const std::exception& error) {
        failed = palvo::failedWriteOf(error);
    }
    // As with adding, the result is still reported when the controller is gone, without a notice
    // or a change of the list.
    if (!self) co_return stored.has_value();
    if (!stored) {
        palvo::raiseWriteFailure(failed, pick("The gym information could not be saved.",
                                              "Informațiile despre sală nu au putut fi salvate."));
        co_return false;
    }
    state_->entries.assign(toVector(*stored));
    co_return true;
}

QCoro::Task<void> DetailsController::removeInfoFromGym(QString content, QString infoType, QString title) {
    QPointer<DetailsController> self(this);
    std::optional<QList<palvo::ValueMap>> stored;
    palvo::FailedWrite failed;
    try {
        stored = co_await repository_->removeInfoFromGym(content, gymId(), infoType, title);
    } catch (const std::exception& error) {
        failed = palvo::failedWriteOf(error);
    }
    // The task has no result, so a failure after the controller is gone is not shown.
    if (!self) co_return;
    if (stored) {
        state_->entries.assign(toVector(*stored));
        co_return;
    }
    palvo::raiseWriteFailure(failed, pick("The gym information could not be deleted.",
                                          "Informațiile despre sală nu au putut fi șterse."));
    palvo::ReadTracker untracked;
    // Unlike the other two writes, a failed removal resets the shown list, using the gym the
    // dashboard holds in memory and not a new read from the store.
    state_->entries.assign(toVector(dashboard_.state().gym.value().details.value_or(QList<palvo::ValueMap>())));
}
