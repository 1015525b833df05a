/*
 * Reports when the dashboard moves onto a page of a given kind, by comparing the kinds behind the
 * old and new page index.
 */
#include "app/features/dashboard/presentation/controller/dashboard_page_visits.h"

#include <memory>
#include <utility>

palvo::Subscription watchDashboardVisits(const DashboardState& dashboard, DashboardPageKind kind, std::function<void()> onVisit) {
    auto shown = std::make_shared<int>(dashboard.pageIndex.value());  // the page index at the last change
    // The state is captured by reference and must outlive the subscription.
    return dashboard.pageIndex.subscribe([shown, &dashboard, kind, onVisit = std::move(onVisit)](int index) {
        const int previous = std::exchange(*shown, index);
        const auto& pages = dashboard.pages.value();
        // An index with no registered page matches no kind.
        const auto isThis = [&](int i) { return pages.contains(i) && pages.at(i) == kind; };
        if (isThis(index) && !isThis(previous)) onVisit();
    });
}
