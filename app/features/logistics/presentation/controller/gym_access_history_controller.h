#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/logistics/presentation/controller/gym_access_history_state.h"
#include "platform/registry/controller.h"

#include <QCoroTask>
#include <memory>

class GymHistoryRepository;
class UserController;

// Browsing the current gym's check-ins by year, month and day. Lives for the whole process.
class GymAccessHistoryController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    GymAccessHistoryController(std::shared_ptr<GymAccessHistoryState> state, std::shared_ptr<GymHistoryRepository> repository);

    GymAccessHistoryState& state() const { return *state_; }

    QString getGymName() const;
    // Reloads the year tree when isFirstLoad is set; never changes the flag.
    QCoro::Task<void> getGymAccessHistory();
    QCoro::Task<void> redirectUserToDaysList(QStringList dayIds);
    QCoro::Task<void> redirectUserToOldCheckInsList(int index);
    QCoro::Task<void> getGymAccessDataForDate();
    void searchMember(const QString& query);
    QCoro::Task<void> onSwitchHistoryCheckinsPage(int pageIndex);
    // Makes the next visit of the year tree read it again (after a gym change, for one).
    void setIsFirstLoad(bool value) { state_->isFirstLoad.set(value); }

private:
    std::shared_ptr<GymAccessHistoryState> state_;
    std::shared_ptr<GymHistoryRepository> repository_;
    UserController& user_;
    // Each read takes the next number; a read that finds a later one started (another day, another
    // gym) leaves the state to it.
    quint64 treeGeneration_ = 0;
    quint64 dayGeneration_ = 0;
};
