/*
 * Fills a three-page animated view with the access history, one widget per level of detail. The
 * page controller comes from the state of the registered GymAccessHistoryController, so that
 * controller must be registered before this widget is built.
 */
#include "app/features/dashboard/presentation/pages/active_users_history_page_view.h"

#include "app/components/page_view/animated_page_view.h"
#include "app/features/logistics/presentation/controller/gym_access_history_controller.h"
#include "app/features/logistics/presentation/pages/display_check_in_by_month_each_date.h"
#include "app/features/logistics/presentation/pages/display_check_in_year_and_months.h"
#include "app/features/logistics/presentation/pages/display_given_date_check_in_with_back_button.h"
#include "platform/registry/controller_registry.h"

#include <QVBoxLayout>

ActiveUsersHistoryPageView::ActiveUsersHistoryPageView(QWidget* parent) : QWidget(parent) {
    auto& controller = palvo::controllers().find<GymAccessHistoryController>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new palvo::AnimatedPageView(controller.state().pageController, 3, [](int index, QWidget* parent) -> QWidget* {
        // These indexes belong with the count of 3 passed above; the last return takes index 2, so
        // a further page needs a higher count and its own branch here.
        if (index == 0) return new DisplayCheckInYearAndMonths(parent);
        if (index == 1) return new DisplayCheckInByMonthEachDate(parent);
        return new DisplayGivenDateCheckInWithBackButton(parent);
    }));
}
