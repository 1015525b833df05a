/*
 * Drives the dashboard by turning administrator, check-in and gym document changes into values on
 * the shared DashboardState. A start reads today's check-ins once, fills the state, then installs
 * two live feeds that keep it current. Starts and cancels share generation_, which lets a start
 * resumed after its await see that it was overtaken. Page changes, enrolment and version queries
 * work beside the feeds and do not touch them.
 */
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"

#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/features/dashboard/data/repository/add_member_repository.h"
#include "app/core/environment_manager/environment_manager.h"
#include "app/features/dashboard/data/repository/dashboard_repository.h"
#include "app/features/dashboard/presentation/controller/check_in_feed.h"
#include "app/features/application/presentation/controller/load_application_controller.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/clock/clock.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"

#include <QPointer>

namespace {

// The day in the path is resolved when the query is built. The one-off read and the live feed both
// use this function, so they select entries in the same way.
palvo::Query todayCheckIns(const QString& gymName) {
    return EnvironmentManager::instance()
        .getGymsCollection()
        .doc(gymName)
        .collection(QStringLiteral("check_in"))
        .doc(palvo::TransformDateController::dayId(palvo::clock::now().date()))
        .collection(QStringLiteral("gym_access_entries"))
        .orderBy(QStringLiteral("dateUpdated"), true);
}

// Falls back to the English text while no localizations are registered, so a start error can be
// worded even then.
QString text(const QString& en, const QString& ro) {
    return palvo::injector().isRegistered<palvo::AppLocalizations>() ? palvo::appLocalizations().pick(en, ro) : en;
}

}  // namespace

// Only the application controller is optional. The logistics and user controllers are kept as
// references, so they must be registered before this object is built and must outlive it.
DashboardController::DashboardController(std::shared_ptr<DashboardState> state, std::shared_ptr<DashboardRepository> repository,
                                         std::shared_ptr<AddMemberRepository> addMemberRepository)
    : state_(std::move(state)),
      repository_(std::move(repository)),
      addMemberRepository_(std::move(addMemberRepository)),
      loadApplication_(palvo::controllers().isRegistered<LoadApplicationController>()
                           ? &palvo::controllers().find<LoadApplicationController>()
                           : nullptr),
      logistics_(palvo::controllers().find<LogisticsController>()),
      user_(palvo::controllers().find<UserController>()) {}

// The feed callbacks hold a raw this, so the feeds must end here. A start still awaiting its read
// notices the destruction through its QPointer instead.
DashboardController::~DashboardController() { cancelSubscriptions(); }

// An administrator without a gym gives an empty name, which _callActualStreams turns into a start
// error.
QString DashboardController::currentGymName() const { return user_.admin.value().current_gym.value_or(QString()); }

QCoro::Task<void> DashboardController::initStreams(InitStreamsOptions options) {
    if (options.isCalledOnRefresh) {
        // Repeated refreshes keep the one active worker. A second one would start the feeds twice
        // for each administrator change.
        if (!refreshWorker_.active())
            refreshWorker_ = palvo::ever(user_.admin, [this](const palvo::AdminModel& admin) {
                // The gym comes from the administrator value just delivered. The start runs
                // detached because this callback cannot await it.
                palvo::runDetached(_callActualStreams(admin.current_gym.value_or(QString()), true),
                                   QStringLiteral("Dashboard feeds"));
            });
        co_return;
    }
    co_await _callActualStreams(currentGymName(), options.isForceCancelAllStreams);
}

QCoro::Task<void> DashboardController::onRefreshCallInDashboard() {
    // Without an application controller an already finished task stands in, so whenAll still has
    // two tasks to wait for.
    auto restore = loadApplication_ ? loadApplication_->loadApp(false) : []() -> QCoro::Task<void> { co_return; }();
    co_await palvo::whenAll(std::move(restore), initStreams({.isCalledOnRefresh = true}));
}

// Leaves generation_ alone on purpose: a running start calls this itself, and moving the number
// here would make that start look overtaken by its own cleanup.
void DashboardController::cancelSubscriptions() {
    if (activeMembersSubscription_) activeMembersSubscription_.reset();
    gymDocumentSubscription_.remove();
}

void DashboardController::cancelStreams() {
    // Invalidates a start that is still waiting for its first read. Cancelling the subscriptions
    // alone would not stop it from installing new ones later.
    ++generation_;
    cancelSubscriptions();
}

// One live feed is enough for true. While a start waits for its first read the answer is false,
// since the old feeds are already gone and the new ones not yet installed.
bool DashboardController::hasActiveStreams() const {
    return (activeMembersSubscription_ && activeMembersSubscription_->isActive()) || gymDocumentSubscription_.isActive();
}

QCoro::Task<void> DashboardController::_callActualStreams(QString gymName, bool) {
    // Existing feeds stop whatever the flag says: a start always replaces the pair.
    const quint64 generation = ++generation_;
    cancelSubscriptions();
    state_->startError.set(QString());
    QPointer<DashboardController> self(this);
    try {
        // Thrown rather than returned, so that a missing gym goes through the same logging and
        // error reporting as a failed read.
        if (gymName.isEmpty())
            throw std::runtime_error("the administrator has no current gym");
        // This read fills the count and today's list at once; the feed installed below delivers
        // nothing before its first tick.
        const palvo::QuerySnapshot first = co_await todayCheckIns(gymName).get();
        // Test self first, since generation_ belongs to an object that may be gone. For example, a
        // start holding generation 5 resumes after a cancel has moved the field to 6, and leaves
        // the state untouched.
        if (!self || generation != generation_) co_return;

        state_->activeMembers.set(repository_->loadActiveMembersData(first));
        logistics_.updateListOfToday(first);

        cancelSubscriptions();
        activeMembersSubscription_ = std::make_unique<CheckInFeed>(
            todayCheckIns(gymName), [this](const palvo::QuerySnapshot& snapshot) { onCheckInEvent(snapshot); },
            [this](const palvo::FirestoreError& error) { reportFeedError(QStringLiteral("Check-in feed"), error); });
        showLogsInfo(QStringLiteral("Activated active members stream\n") + palvo::clock::now().toString(Qt::ISODateWithMs));

        gymDocumentSubscription_ = EnvironmentManager::instance().getGymsCollection().doc(gymName).onSnapshot(
            [this](const palvo::DocumentSnapshot& snapshot, const std::optional<palvo::FirestoreError>& error) {
                if (error) reportFeedError(QStringLiteral("Gym feed"), *error);
                else onGymSnapshot(snapshot);
            });
        state_->isLoading.set(false);
    } catch (const std::exception& e) {
        // An overtaken start must not report its failure over the state of the newer one, and a
        // destroyed controller must not be touched.
        if (!self || generation != generation_) co_return;
        showLogsError(QStringLiteral("Could not start the live feeds: ") + QString::fromUtf8(e.what()));
        // The empty name identifies the missing gym case; a failure with a gym name gets the
        // general loading message.
        state_->startError.set(gymName.isEmpty()
                                   ? text(QStringLiteral("No gym is selected for this account."),
                                          QStringLiteral("Nu este selectată nicio sală pentru acest cont."))
                                   : text(QStringLiteral("Today's check-ins could not be loaded."),
                                          QStringLiteral("Intrările de astăzi nu au putut fi încărcate.")));
        palvo::presentError(QStringLiteral("Dashboard feeds: ") + QString::fromUtf8(e.what()));
    }
}

// A database out of reach is shown by the out-of-signal page, and the feeds go on by themselves once
// it answers: only a feed that ended is an error to present.
void DashboardController::reportFeedError(const QString& feed, const palvo::FirestoreError& error) const {
    const QString line = feed + QStringLiteral(": ") + QString::fromUtf8(error.what());
    if (error.code() == palvo::FirestoreError::Code::Unavailable) showLogsInfo(line);
    else palvo::presentError(line);
}

// Runs on ticks as well as on new snapshots, because the count depends on the clock. An open entry
// with time_in 09:00 counts at 10:14 (74 minutes) and no longer at 10:15 (75), although the
// snapshot is unchanged.
void DashboardController::onCheckInEvent(const palvo::QuerySnapshot& snapshot) {
    logistics_.updateListOfToday(snapshot);
    state_->activeMembers.set(repository_->loadActiveMembersData(snapshot));
}

void DashboardController::onGymSnapshot(const palvo::DocumentSnapshot& snapshot) {
    try {
        // Parsing finishes before the state is touched, so a document that cannot be read leaves
        // the previous gym in place.
        const auto gym = palvo::GymFullModel::fromDocumentSnapshot(snapshot.data(), snapshot.path());
        // Always notify: observers redraw even when the document reads the same.
        state_->gym.update([&](palvo::GymFullModel& current) { current = gym; });
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Could not read the gym document %1: %2").arg(snapshot.path(), QString::fromUtf8(e.what())));
    }
}

QCoro::Task<void> DashboardController::changePageView(int index) {
    // The page must be registered before the index changes: watchDashboardVisits looks up the new
    // index in pages as soon as it is notified, and would miss a first visit in the opposite
    // order.
    co_await _loadPageIfNeeded(index);
    state_->pageIndex.set(index);
}

// Adds a page the first time its index is asked for and keeps it afterwards. An index outside 1 to
// 3 adds nothing, yet changePageView still selects it.
QCoro::Task<void> DashboardController::_loadPageIfNeeded(int index) {
    if (state_->pages.value().contains(index)) co_return;
    static const std::map<int, DashboardPageKind> kinds{
        {1, DashboardPageKind::members}, {2, DashboardPageKind::sales}, {3, DashboardPageKind::invoices}};
    state_->pages.update([&](std::map<int, DashboardPageKind>& pages) {
        if (auto kind = kinds.find(index); kind != kinds.end()) pages.emplace(index, kind->second);
    });
    co_return;
}

QCoro::Task<void> DashboardController::changeDetailsSelection(int index) {
    state_->detailsSelection.set(index);
    co_return;
}

QCoro::Task<void> DashboardController::addMemberEvent(QString email) {
    // The form hides its button for such an administrator; the rule holds for every caller.
    if (palvo::AdminRestrictionController::instance().getCurrentGymModel().blockAddMember.value_or(false)) co_return;
    // Resolved on first use and then kept, so the enrolment repository need not be registered when
    // the controller is built.
    if (!addMemberRepository_) addMemberRepository_ = palvo::injector().get<AddMemberRepository>();
    // Gym name and locations are copied before the await, so a gym change during the enrolment
    // does not alter the request. A gym without locations passes an empty list.
    const QString gymName = currentGymName();
    const QList<palvo::ValueMap> locations = state_->gym.value().locations.value_or(QList<palvo::ValueMap>());
    state_->isAddingMember.set(true);
    QPointer<DashboardController> self(this);
    try {
        co_await addMemberRepository_->addMemberToGym(gymName, email, locations);
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Add member: ") + QString::fromUtf8(e.what()));
    }
    // The controller may have been destroyed during the await, and state_ is reached through it.
    // Otherwise the busy flag and the e-mail field are cleared after a caught failure too.
    if (!self) co_return;
    state_->isAddingMember.set(false);
    state_->emailController.clear();
}

// The fallback covers a missing application controller, package info not yet present and an empty
// version text alike.
QString DashboardController::appVersion() const {
    const auto info = loadApplication_ ? loadApplication_->state->packageInfo.value() : std::nullopt;
    return info && !info->version.isEmpty() ? info->version : QStringLiteral("1.0.0");
}

QString DashboardController::buildNumber() const {
    const auto info = loadApplication_ ? loadApplication_->state->packageInfo.value() : std::nullopt;
    return info && !info->buildNumber.isEmpty() ? info->buildNumber : QStringLiteral("1");
}

// Without an application controller the answer is false.
bool DashboardController::isWindowsUpdate() const {
    return loadApplication_ && loadApplication_->state->isWindowsUpdate.value();
}

std::optional<palvo::ConfigFileModel> DashboardController::configFile() const {
    return loadApplication_ ? loadApplication_->state->configFile.value() : std::nullopt;
}
