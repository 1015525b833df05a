/*
 * Runs the three steps of browsing: load the year tree, copy a chosen month's days into monthDays,
 * then set selectedDate for a chosen day and load its entries. Each step works on what the one
 * before left in the shared state, so the state is written before the page is switched. After a
 * read the controller checks that it still exists, that no newer read has started and that the gym
 * is still the same before it stores the result.
 */
#include "app/features/logistics/presentation/controller/gym_access_history_controller.h"

#include "app/core/common_controllers/user_controller.h"
#include "app/features/logistics/domain/gym_history_repository.h"
#include "platform/registry/controller_registry.h"

#include <QPointer>

using palvo::CheckedInModel;

GymAccessHistoryController::GymAccessHistoryController(std::shared_ptr<GymAccessHistoryState> state,
                                                       std::shared_ptr<GymHistoryRepository> repository)
    : state_(std::move(state)), repository_(std::move(repository)), user_(palvo::controllers().find<UserController>()) {}

QString GymAccessHistoryController::getGymName() const { return user_.admin.value().current_gym.value_or(QString()); }

// With isFirstLoad off nothing is read, and isLoading just goes on and off again.
QCoro::Task<void> GymAccessHistoryController::getGymAccessHistory() {
    QPointer<GymAccessHistoryController> self(this);
    state_->isLoading.set(true);
    if (state_->isFirstLoad.value()) {
        const quint64 generation = ++treeGeneration_;
        const QString gym = getGymName();
        GymAccessHistory history = co_await repository_->getGymAccessHistory(gym);
        // If read 1 returns after read 2 has started, 1 no longer equals treeGeneration_ and it
        // leaves without touching isLoading, which now belongs to read 2.
        if (!self || generation != treeGeneration_) co_return;
        // A gym change without a new read passes the number check, so the gym is compared too; the
        // stale tree is dropped but loading still ends.
        if (gym == getGymName()) {
            state_->checkInDays.assign(std::move(history.days));
            state_->years.assign(std::move(history.years));
        }
    }
    state_->isLoading.set(false);
}

QCoro::Task<void> GymAccessHistoryController::redirectUserToDaysList(QStringList dayIds) {
    state_->monthDays.assign(repository_->stripDatesOnlyForThisMonth(state_->checkInDays.value(), dayIds));
    state_->isFirstLoad.set(false);
    co_await onSwitchHistoryCheckinsPage(1);
}

// index counts within monthDays. The negative test comes first because -1 cast to an unsigned size
// would become a huge number.
QCoro::Task<void> GymAccessHistoryController::redirectUserToOldCheckInsList(int index) {
    const auto& days = state_->monthDays.value();
    if (index < 0 || std::size_t(index) >= days.size()) co_return;
    state_->selectedDate.set(days[std::size_t(index)].date);
    co_await onSwitchHistoryCheckinsPage(2);
}

QCoro::Task<void> GymAccessHistoryController::getGymAccessDataForDate() {
    QPointer<GymAccessHistoryController> self(this);
    const quint64 generation = ++dayGeneration_;
    const QString gym = getGymName();
    const QString day = state_->selectedDate.value();
    state_->isLoadingDate.set(true);
    // Both lists are emptied before the read, so entries of the previous day do not show under the
    // new date.
    state_->dateCheckIns.clear();
    state_->filteredDateCheckIns.clear();
    std::vector<CheckedInModel> entries = co_await repository_->getGymHistoryForGivenDate(gym, day);
    if (!self || generation != dayGeneration_) co_return;
    if (gym == getGymName() && day == state_->selectedDate.value()) {
        // Copied here and moved on the next line; the order matters, since a moved-from vector has
        // lost its entries.
        state_->dateCheckIns.assign(entries);
        state_->filteredDateCheckIns.assign(std::move(entries));
    }
    state_->isLoadingDate.set(false);
}

// Filters the full list of the day each time, not the last result, so shortening the query brings
// entries back. Case is ignored: "an" finds both "Dan" and "Ana". An entry without a name shows
// only for an empty query.
void GymAccessHistoryController::searchMember(const QString& query) {
    if (query.isEmpty()) {
        state_->filteredDateCheckIns.assign(state_->dateCheckIns.value());
        return;
    }
    const QString needle = query.toLower();
    std::vector<CheckedInModel> found;
    for (const CheckedInModel& entry : state_->dateCheckIns.value())
        if (entry.name.value_or(QString()).toLower().contains(needle)) found.push_back(entry);
    state_->filteredDateCheckIns.assign(std::move(found));
}

QCoro::Task<void> GymAccessHistoryController::onSwitchHistoryCheckinsPage(int pageIndex) {
    co_await state_->pageController.animateToPage(pageIndex, std::chrono::milliseconds(300), QEasingCurve::InCubic);
}
