/*
 * Observable values that the editor's widgets both show and set. The flags decide which sections
 * are visible, validated and saved.
 */
#pragma once

#include "platform/reactive/rx.h"

#include <QString>

// The subscription type editor's check boxes, sections and chosen periods.
struct SubscriptionsControllerState {
    palvo::Rx<bool> isRestrictedHourEndEnabled{false};
    palvo::Rx<bool> isRestrictedHourStartEnabled{false};
    palvo::Rx<bool> isSessionsNumberEnabled{false};
    palvo::Rx<bool> isDaysEnabled{false};
    palvo::Rx<bool> isMaxAgeRestrictionEnabled{false};
    palvo::Rx<bool> isMinAgeRestrictionEnabled{false};
    palvo::Rx<bool> isDisableGeneralAccessChecked{false};
    // The text of the chosen drop-down item, not a number of days; empty while none is chosen.
    palvo::Rx<QString> selectedDays;
    palvo::Rx<bool> isRequirePartnerChecked{false};
    palvo::Rx<bool> isRequireChildChecked{false};
    // One flag for two fields, the title and the code.
    palvo::Rx<bool> isLevelTwoAccessEnabled{false};
    // Covers the start period, the end period and the discount together.
    palvo::Rx<bool> isRecurringWithPeriodEnabled{false};
    palvo::Rx<QString> selectedRecurringWithPeriodStart;
    palvo::Rx<QString> selectedRecurringWithPeriodEnd;
    palvo::Rx<bool> isClassicDiscountEnabled{false};
    palvo::Rx<bool> isClassicRecurringDiscountEnabled{false};
    palvo::Rx<QString> selectedClassicRecurringPeriod;
    palvo::Rx<bool> isOnlyForThisGymChecked{false};
    palvo::Rx<bool> isRecurringPaymentChecked{false};
};
