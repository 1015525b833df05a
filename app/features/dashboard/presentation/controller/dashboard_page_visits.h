#pragma once

#include "app/features/dashboard/presentation/controller/dashboard_state.h"
#include "platform/reactive/subscription.h"

#include <functional>

// Runs `onVisit` each time the dashboard moves onto its page of `kind` from another page; showing the
// window again is no new visit. Pages that start afresh on every visit (sales, invoices) use it.
palvo::Subscription watchDashboardVisits(const DashboardState& dashboard, DashboardPageKind kind, std::function<void()> onVisit);
