#pragma once

#include "app/components/text_fields/text_editing_controller.h"
#include "app/core/common_models/gym_full_model.h"
#include "platform/reactive/rx.h"

#include <map>

// The pages of the top menu, by index.
enum class DashboardPageKind { dashboard, members, sales, invoices };

struct DashboardState {
    palvo::Rx<int> activeMembers{0};
    palvo::Rx<palvo::GymFullModel> gym;
    palvo::Rx<bool> isLoading{true};
    palvo::Rx<int> pageIndex{0};
    palvo::Rx<bool> isAddingMember{false};
    palvo::TextEditingController emailController;
    // Pages created so far; entries are added, never replaced.
    palvo::Rx<std::map<int, DashboardPageKind>> pages{{{0, DashboardPageKind::dashboard}}};
    palvo::Rx<int> detailsSelection{0};
    // Why the last start of the live feeds failed; empty while they run (or before the first start).
    palvo::Rx<QString> startError;
};
