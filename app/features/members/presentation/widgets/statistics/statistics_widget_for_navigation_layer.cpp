#include "app/features/members/presentation/widgets/statistics/statistics_widget_for_navigation_layer.h"

#include <QHBoxLayout>

#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "app/components/containers/window_size_watcher.h"
#include "app/features/members/presentation/widgets/statistics/active_members_statistics_view.h"
#include "app/features/members/presentation/widgets/statistics/members_statistics_page.h"
#include "app/features/members/presentation/widgets/statistics/statistics_member_lists.h"
#include "platform/reactive/binding.h"

namespace {

constexpr int kWindowMargin = 220;
// In a narrow window the two panels before it give way so that the rows of the active members' list
// stay readable.
constexpr int kActiveListMinWidth = 300;

QWidget* listOf(int index, const MembersStatisticsSource& source) {
    switch (index) {
        case 0: return new UpcomingBirthdayListWidget(source);
        case 1: return new ExpiringSubscriptionCardsWidget(source);
        case 2: return new ActiveMembersStatisticsView(source);
        case 3: return new InactiveMembersListWidget(source);
        default: return new QWidget;
    }
}

// The margins of the member list's panels: with the dashboard's menu and the Members header above,
// any more would make the page taller than the window, which then grows to fit it, without end.
palvo::SubFeaturePresentationContainer* panel(QWidget* page, std::optional<int> width, int height, QWidget* parent) {
    return new palvo::SubFeaturePresentationContainer(
        {.right = 0, .top = 16, .bottom = 0, .page = page, .width = width, .height = height}, parent);
}

}  // namespace

StatisticsWidgetForNavigationLayer::StatisticsWidgetForNavigationLayer(MembersStatisticsSource source, QWidget* parent)
    : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(22);
    panelHeight_ = std::max(200, (window() ? window()->height() : 720) - kWindowMargin);
    cards_ = panel(new MembersStatisticsPage(source), 450, panelHeight_, this);
    row_->addWidget(cards_, 0, Qt::AlignTop);
    row_->addStretch(1);

    // The panels' contents follow the chosen sub-page and the flag; the cards keep their own page.
    palvo::bind(this, [this, source] {
        const int index = source.statisticsPageIndex();
        const bool showActive = source.isActiveMembersListShown();
        delete list_;
        delete active_;
        active_ = nullptr;
        list_ = panel(listOf(index, source), 550, panelHeight_, this);
        row_->insertWidget(1, list_, 0, Qt::AlignTop);
        if (showActive) {
            active_ = panel(new ActiveMembersListWidget(source), std::nullopt, panelHeight_, this);
            active_->setMinimumWidth(kActiveListMinWidth);
            row_->insertWidget(2, active_, 1, Qt::AlignTop);
        }
        row_->setStretch(row_->count() - 1, showActive ? 0 : 1);
    });
    new palvo::WindowSizeWatcher(this, [this](QSize window) { setPanelHeights(window.height()); });
}

void StatisticsWidgetForNavigationLayer::setPanelHeights(int windowHeight) {
    panelHeight_ = std::max(200, windowHeight - kWindowMargin);
    for (palvo::SubFeaturePresentationContainer* panel : {cards_, list_, active_})
        if (panel) panel->panel()->setFixedHeight(panelHeight_);
}
