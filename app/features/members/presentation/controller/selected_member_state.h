#pragma once

#include "app/components/page_view/page_controller.h"
#include "app/core/common_models/gym_user_entry.h"
#include "app/core/common_models/payment_history.h"
#include "app/core/common_models/regular_user_model.h"
#include "platform/clock/clock.h"
#include "platform/reactive/rx.h"
#include "platform/value/value.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The member page's state: the member shown, the open panel, and what the payment and check-in
// panels work on.
struct SelectedMemberState {
    palvo::Rx<bool> isUpdatingPayment{false};
    palvo::Rx<bool> isLoading{true};
    palvo::Rx<bool> isPaymentStillActive{false};
    palvo::Rx<bool> isCalendarShown{true};
    palvo::Rx<bool> isExtendPayment{false};
    palvo::Rx<QList<QDateTime>> selectedDates{{palvo::clock::now()}};
    palvo::Rx<palvo::RegularUserModel> user;
    palvo::Rx<QString> selectedId;
    // 0 details, 1 payments, 2 payment update, 3 check-in; -1 none.
    palvo::Rx<int> memberPageIndex{0};
    palvo::Rx<bool> isCheckedInToday{false};
    // The payment view's two pages (the subscription, the period); moved by code only.
    palvo::PageController paymentPageController;
    palvo::Rx<QString> subscriptionTypeName{QStringLiteral("Standard")};
    palvo::Rx<palvo::GymUserEntryModel> gymEntry;
    palvo::Rx<bool> isShowMorePayments{false};
    palvo::Rx<std::optional<QList<palvo::PaymentHistoryModel>>> payments;
    palvo::Rx<bool> isSameSubscription{false};
    palvo::Rx<QDateTime> endDate{palvo::clock::now()};
    palvo::Rx<std::optional<std::int64_t>> sessions;
    palvo::Rx<std::optional<QDateTime>> nextPayment;
    palvo::Rx<QList<QColor>> subscriptionCardColors{{QColor(Qt::transparent)}};
    palvo::Rx<std::optional<QList<palvo::ValueMap>>> subscriptionTypes;
    palvo::Rx<palvo::ValueMap> selectedSubscription;
    // The chosen type left the gym's list at another desk; cleared when a type is chosen again.
    palvo::Rx<bool> isChosenTypeRemoved{false};
    palvo::Rx<int> adjustmentCounter{0};
    palvo::Rx<bool> isRemoveSessions{false};
};
