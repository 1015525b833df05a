#include "app/features/members/presentation/controller/selected_member_controller.h"

#include "app/core/common_datasources/change_profile_field_datasource/change_profile_data_api.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "app/core/environment_manager/environment_manager.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/members/domain/member_actions_repository.h"
#include "app/features/members/domain/update_payment_repository.h"
#include "app/features/members/presentation/controller/all_members_controller.h"
#include "platform/async/async.h"
#include "platform/clock/clock.h"
#include "platform/registry/controller_registry.h"

#include <QSet>

namespace {

const QColor kSelectedCard = QColor::fromRgba(0xFFD12026);

QString textOf(const palvo::ValueMap& map, const QString& key) {
    const palvo::Value* value = map.find(key);
    return value && value->isString() ? value->toString() : QString();
}

}  // namespace

SelectedMemberController::SelectedMemberController(std::shared_ptr<SelectedMemberState> state,
                                                   std::shared_ptr<UpdatePaymentRepository> updatePaymentRepository,
                                                   std::shared_ptr<MemberActionsRepository> memberActionsRepository)
    : state_(std::move(state)),
      _updatePaymentRepository(std::move(updatePaymentRepository)),
      _memberActionsRepository(std::move(memberActionsRepository)),
      _dashboardController(palvo::controllers().find<DashboardController>()),
      _allMembersController(&palvo::controllers().find<AllMembersController>()) {
    fieldSaved_ = palvo::ever(palvo::ChangeProfileDataApi::shared().reloadedMember,
                              [this](const palvo::RegularUserModel& member) { onMemberFieldSaved(member); });
    // Another desk may change the gym's types while a payment is being prepared here.
    gymFollowed_ = palvo::ever(_dashboardController.state().gym,
                               [this](const palvo::GymFullModel&) { followGymSubscriptionTypes(); });
}

SelectedMemberController::~SelectedMemberController() { memberListener_.remove(); }

AllMembersController* SelectedMemberController::allMembers() const {
    // The list's controller may have been rebuilt since this one was.
    if (_allMembersController) return _allMembersController;
    return palvo::controllers().isRegistered<AllMembersController>() ? &palvo::controllers().find<AllMembersController>()
                                                                     : nullptr;
}

QCoro::Task<void> SelectedMemberController::onSetSelectedIdEvent(QString uid) {
    QPointer<SelectedMemberController> self(this);
    if (!uid.isEmpty()) {
        // The member already on show is read again in place, without the loading indicator.
        const InitMemberPageOptions options{uid == state_->selectedId.value()};
        state_->selectedId.set(uid);
        co_await initMemberPageEvent(options);
        // A later selection owns the panel now.
        if (!self || state_->selectedId.value() != uid) co_return;
    } else {
        ++loadGeneration_;
        state_->selectedId.set(QString());
        followMember(QString());
    }
    state_->memberPageIndex.set(0);
    state_->isCheckedInToday.set(false);
}

QCoro::Task<void> SelectedMemberController::onMembersPageShownAgainEvent() {
    if (state_->selectedId.value().isEmpty()) co_return;
    const InitMemberPageOptions quietReload{true};
    co_await initMemberPageEvent(quietReload);
}

QCoro::Task<void> SelectedMemberController::initMemberPageEvent(InitMemberPageOptions options) {
    const quint64 generation = ++loadGeneration_;
    const QString uid = state_->selectedId.value();
    state_->isLoading.set(!options.isCalledFromUpdatePayment);
    QPointer<SelectedMemberController> self(this);
    const palvo::RegularUserModel user = co_await palvo::GetUserDataSource::instance().getUserByUid(uid);
    // Another member was chosen meanwhile: what was read belongs to a page no longer shown.
    if (!self || generation != loadGeneration_) co_return;
    applyMember(user);
    state_->isLoading.set(false);
    followMember(uid);
}

void SelectedMemberController::followMember(const QString& uid) {
    if (uid == followedUid_ && memberListener_.isActive()) return;
    memberListener_.remove();
    followedUid_ = uid;
    if (uid.isEmpty()) return;
    try {
        memberListener_ = EnvironmentManager::instance().getUserCollection().doc(uid).onSnapshot(
            [this, uid](const palvo::DocumentSnapshot& snapshot, const std::optional<palvo::FirestoreError>& error) {
                // A database out of reach shows the out-of-signal page; the page keeps what it read.
                if (!error) onMemberSnapshot(uid, snapshot);
            });
    } catch (const std::exception& error) {
        showLogsError(QStringLiteral("Could not follow the member %1: %2").arg(uid, QString::fromUtf8(error.what())));
    }
}

void SelectedMemberController::onMemberSnapshot(const QString& uid, const palvo::DocumentSnapshot& snapshot) {
    // A load of its own is on its way, or another member is on show: that load decides what shows.
    if (uid != state_->selectedId.value() || state_->isLoading.value() || !snapshot.exists()) return;
    palvo::RegularUserModel user;
    try {
        user = palvo::RegularUserModel::fromDocumentSnapshot(snapshot.data(), snapshot.path());
    } catch (const std::exception& error) {
        showLogsError(QStringLiteral("Could not read the member %1: %2").arg(uid, QString::fromUtf8(error.what())));
        return;
    }
    if (user == state_->user.value()) return;
    applyMemberData(user);
    const palvo::Value* title = state_->selectedSubscription.value().find(QStringLiteral("title"));
    state_->isSameSubscription.set(title && title->isString() && title->toString() == state_->subscriptionTypeName.value());
}

void SelectedMemberController::applyMember(const palvo::RegularUserModel& user) {
    applyMemberData(user);
    preselectSubscription();
    resetPaymentChoice();
}

void SelectedMemberController::applyMemberData(const palvo::RegularUserModel& user) {
    state_->user.set(user);
    const QString gymName = _dashboardController.state().gym.value().name.value_or(QString());
    const QList<palvo::ValueMap> entries = user.gym_subscriptions.value_or(QList<palvo::ValueMap>());

    // The entry, payments, sessions and next payment of another member must never stay on show.
    palvo::GymUserEntryModel gymEntry;
    std::optional<QList<palvo::PaymentHistoryModel>> payments;
    std::optional<std::int64_t> sessions;
    std::optional<QDateTime> nextPayment;
    std::optional<QString> typeName;
    for (const palvo::ValueMap& entry : entries) {
        if (textOf(entry, QStringLiteral("name")) != gymName || !entry.find(QStringLiteral("name"))) continue;
        try {
            const palvo::GymUserEntryModel read = palvo::GymUserEntryModel::fromJson(entry);
            if (user.current_gym) {
                gymEntry = read;
                sessions = read.numberOfSessions;
                nextPayment = read.next_payment ? std::optional(read.next_payment->toQDateTime()) : std::nullopt;
            }
            typeName = read.subscriptionTypeName.value_or(QString());
        } catch (const std::exception& error) {
            showLogsError(QStringLiteral("Could not read the gym entry of %1: %2")
                              .arg(user.user_ID.value_or(QString()), QString::fromUtf8(error.what())));
        }
    }
    if (user.current_gym && gymEntry.payment) {
        QList<palvo::PaymentHistoryModel> reversed(gymEntry.payment->rbegin(), gymEntry.payment->rend());
        payments = reversed;
    }
    state_->gymEntry.set(gymEntry);
    state_->payments.set(payments);
    state_->sessions.set(sessions);
    state_->nextPayment.set(nextPayment);
    state_->subscriptionTypeName.set(typeName.value_or(QStringLiteral("Standard")));
}

void SelectedMemberController::preselectSubscription() {
    const QList<palvo::ValueMap> types =
        _dashboardController.state().gym.value().subscriptionTypes.value_or(QList<palvo::ValueMap>());
    const QString typeName = state_->subscriptionTypeName.value();
    QList<QColor> colors;
    std::optional<palvo::ValueMap> selected;
    for (const palvo::ValueMap& type : types) {
        const palvo::Value* title = type.find(QStringLiteral("title"));
        const bool same = title && title->isString() && title->toString() == typeName;
        colors.append(same ? kSelectedCard : QColor(Qt::transparent));
        if (same) selected = type;
    }
    state_->subscriptionTypes.set(types);
    state_->subscriptionCardColors.set(colors);
    state_->isChosenTypeRemoved.set(false);
    // No match leaves nothing chosen: the previous member's type must not be paid for this one.
    state_->selectedSubscription.set(selected.value_or(palvo::ValueMap{}));
    const palvo::Value* title = state_->selectedSubscription.value().find(QStringLiteral("title"));
    state_->isSameSubscription.set(title && title->isString() && title->toString() == typeName);
}

namespace {

// What identifies a type across changes of the gym document: its code, made once and never changed;
// a type without one by its title.
QString typeKey(const palvo::ValueMap& type) {
    const QString code = textOf(type, QStringLiteral("subscriptionCode"));
    return code.isEmpty() ? QStringLiteral("title:") + textOf(type, QStringLiteral("title")) : code;
}

}  // namespace

void SelectedMemberController::followGymSubscriptionTypes() {
    const std::optional<QList<palvo::ValueMap>> shown = state_->subscriptionTypes.value();
    const QList<palvo::ValueMap> types =
        _dashboardController.state().gym.value().subscriptionTypes.value_or(QList<palvo::ValueMap>());
    // Nothing loaded yet (the member's load preselects), or the types did not change.
    if (!shown || *shown == types) return;

    // The cards chosen stay chosen under their new values; a type removed meanwhile is no longer chosen.
    const QList<QColor> colors = state_->subscriptionCardColors.value();
    QSet<QString> chosen;
    for (int i = 0; i < shown->size(); ++i)
        if (colors.value(i) == kSelectedCard) chosen.insert(typeKey(shown->at(i)));
    const palvo::ValueMap previous = state_->selectedSubscription.value();
    const QString selectedKey = previous.empty() ? QString() : typeKey(previous);
    QList<QColor> next;
    std::optional<palvo::ValueMap> selected, lastChosen;
    for (const palvo::ValueMap& type : types) {
        const bool isChosen = chosen.contains(typeKey(type));
        next.append(isChosen ? kSelectedCard : QColor(Qt::transparent));
        if (isChosen) lastChosen = type;
        if (!selectedKey.isEmpty() && typeKey(type) == selectedKey) selected = type;
    }
    if (!selected && !selectedKey.isEmpty()) {
        selected = lastChosen;
        if (!selected) state_->isChosenTypeRemoved.set(true);
    }
    state_->subscriptionTypes.set(types);
    state_->subscriptionCardColors.set(next);
    state_->selectedSubscription.set(selected.value_or(palvo::ValueMap{}));
    const palvo::Value* title = state_->selectedSubscription.value().find(QStringLiteral("title"));
    state_->isSameSubscription.set(title && title->isString() && title->toString() == state_->subscriptionTypeName.value());
}

void SelectedMemberController::resetPaymentChoice() {
    const QDateTime now = palvo::clock::now();
    state_->endDate.set(now);
    state_->selectedDates.set({now});
    state_->isExtendPayment.set(false);
    state_->isCalendarShown.set(true);
    state_->isPaymentStillActive.set(false);
}

void SelectedMemberController::onMemberFieldSaved(const palvo::RegularUserModel& member) {
    if (!member.user_ID || *member.user_ID != state_->selectedId.value()) return;
    state_->user.set(member);
}

QCoro::Task<void> SelectedMemberController::onSwitchSelectedMemberPageEvent(int index) {
    if (index == state_->memberPageIndex.value()) co_return;
    state_->memberPageIndex.set(index);
    if (index == 2) onGoTopPaymentPage();
}

void SelectedMemberController::onGoTopPaymentPage() {
    const bool several = _dashboardController.state().gym.value().hasMultipleSubscriptions.value_or(false);
    state_->paymentPageController.jumpToPage(several || needsSubscriptionChoice() ? 0 : 1);
}

bool SelectedMemberController::needsSubscriptionChoice() const {
    return state_->selectedSubscription.value().empty() &&
           !state_->subscriptionTypes.value().value_or(QList<palvo::ValueMap>()).isEmpty();
}

void SelectedMemberController::setIsPaymentStillActiveEvent(bool flag) { state_->isPaymentStillActive.set(flag); }

QCoro::Task<void> SelectedMemberController::onDeleteMemberEvent() {
    // A member document without its own id is removed by the id it was listed under.
    QString uid = state_->user.value().user_ID.value_or(QString());
    if (uid.isEmpty()) uid = state_->selectedId.value();
    const QList<palvo::ValueMap> locations =
        _dashboardController.state().gym.value().locations.value_or(QList<palvo::ValueMap>());
    // The removal acts on the member on show, whatever is selected next.
    palvo::runDetached(onSetSelectedIdEvent(QString()), QStringLiteral("Clear the selected member"));
    QPointer<SelectedMemberController> self(this);
    const bool removed = co_await _memberActionsRepository->callDeleteMember(locations, uid);
    // The member leaves the list only once the removal is stored: after a failure, a removal that found
    // nothing or one that may have been saved, the notice says what happened and the list keeps it.
    if (!self || !removed) co_return;
    if (AllMembersController* list = allMembers()) list->onUpdateMembersAfterDeleteEvent(uid);
}
