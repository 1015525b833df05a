#pragma once

#include "app/core/common_models/config_file/config_file_model.h"
#include "app/core/logger/logger_mixin.h"
#include "app/features/dashboard/presentation/controller/dashboard_state.h"
#include "platform/firestore/firestore.h"
#include "platform/reactive/subscription.h"
#include "platform/registry/controller.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class AddMemberRepository;
class CheckInFeed;
class DashboardRepository;
class LoadApplicationController;
class LogisticsController;
class UserController;

struct InitStreamsOptions {
    // Start nothing now; start the feeds whenever the administrator changes.
    bool isCalledOnRefresh = false;
    bool isForceCancelAllStreams = false;
};

// The main screen's controller: the live count of members present and today's check-ins of the
// current gym, the current gym document, and which page and panel the dashboard shows. Lives for
// the whole process.
class DashboardController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    // Without an enrolment repository, the registered one is used.
    DashboardController(std::shared_ptr<DashboardState> state, std::shared_ptr<DashboardRepository> repository,
                        std::shared_ptr<AddMemberRepository> addMemberRepository = nullptr);
    ~DashboardController() override;

    DashboardState& state() const { return *state_; }

    QCoro::Task<void> initStreams(InitStreamsOptions options = {});
    // Restores the administrator (without navigating) and starts the feeds once it is stored.
    QCoro::Task<void> onRefreshCallInDashboard();
    QCoro::Task<void> changePageView(int index);
    QCoro::Task<void> changeDetailsSelection(int index);
    // Enrols the account with that e-mail address in the current gym's location group, unless the
    // administrator may not add members there; empties the e-mail field when done.
    QCoro::Task<void> addMemberEvent(QString email);
    // Stops both feeds (sign-out); the state keeps its last values. A start still reading gives up.
    void cancelStreams();
    bool hasActiveStreams() const;

    QString appVersion() const;
    QString buildNumber() const;
    bool isWindowsUpdate() const;
    std::optional<palvo::ConfigFileModel> configFile() const;

private:
    QCoro::Task<void> _callActualStreams(QString gymName, bool isForceCancelAllStreams = false);
    QCoro::Task<void> _loadPageIfNeeded(int index);
    void cancelSubscriptions();
    void onCheckInEvent(const palvo::QuerySnapshot& snapshot);
    void reportFeedError(const QString& feed, const palvo::FirestoreError& error) const;
    void onGymSnapshot(const palvo::DocumentSnapshot& snapshot);
    QString currentGymName() const;

    std::shared_ptr<DashboardState> state_;
    std::shared_ptr<DashboardRepository> repository_;
    std::shared_ptr<AddMemberRepository> addMemberRepository_;
    QPointer<LoadApplicationController> loadApplication_;
    LogisticsController& logistics_;
    UserController& user_;
    std::unique_ptr<CheckInFeed> activeMembersSubscription_;
    palvo::ListenerRegistration gymDocumentSubscription_;
    palvo::Subscription refreshWorker_;
    // Every start and every cancel moves it on; a start that finds it moved after an await was
    // overtaken and installs nothing.
    quint64 generation_ = 0;
};
