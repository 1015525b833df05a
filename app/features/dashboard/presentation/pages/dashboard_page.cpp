/*
 * Lays out the dashboard's first page as three panels side by side, each inside a RebuildingSlot
 * that makes its content again when the values read by its builder change. The left and right
 * panels go through feedPanel, which shows loading, a start error or the real page. The middle one
 * follows detailsSelection through middlePanel and does not wait for the feeds. Where a value is
 * read therefore decides how much is rebuilt, so moving a read between builders changes behaviour.
 */
#include "app/features/dashboard/presentation/pages/dashboard_page.h"

#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/dashboard/presentation/pages/active_users_history_page_view.h"
#include "app/features/dashboard/presentation/pages/home_page.h"
#include "app/features/dashboard/presentation/widgets/feed_start_error.h"
#include "app/features/info_and_details_section/presentation/pages/information_and_details_page.h"
#include "app/features/logistics/presentation/pages/logistics_page.h"
#include "app/features/news_feed/presentation/pages/news_page.h"
#include "app/features/subscriptions/presentation/pages/subscriptions_page.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/observable.h"
#include "platform/registry/controller_registry.h"

#include <QHBoxLayout>
#include <functional>

namespace {

// The middle panel's cards stay readable down to this width; in a narrower window the left panel gives
// way below its 450 instead.
constexpr int kMiddlePanelMinWidth = 340;

// While the feeds start the panel shows the loading indicator; a failed start shows why, with a retry.
QWidget* feedPanel(const DashboardState& state, std::optional<int> width, const std::function<QWidget*()>& page, QWidget* parent) {
    // There are three outcomes. Loading without an error gives a null page and the loading flag;
    // loading with an error gives FeedStartError and no flag; once loading is false the page is
    // built, even if an error text is still set. The page comes as a function so that it is
    // created only in that last case.
    const bool loading = state.isLoading.value();
    const QString error = state.startError.value();
    QWidget* content = nullptr;
    if (loading && !error.isEmpty()) content = new FeedStartError(error);
    else if (!loading) content = page();
    return new palvo::SubFeaturePresentationContainer({.page = content, .loading = loading && error.isEmpty(), .width = width},
                                                      parent);
}

// The news of the dashboard's gym by the signed-in administrator, drawn again when either changes.
QWidget* newsPanel() {
    // This slot sits inside the middle panel's slot. The gym and the administrator are read in the
    // inner builder, so their changes redraw the news without making the surrounding container
    // again.
    return new palvo::RebuildingSlot(
        [](QWidget* parent) {
            const palvo::GymFullModel& gym = palvo::controllers().find<DashboardController>().state().gym.value();
            const palvo::AdminModel& admin = palvo::controllers().find<UserController>().admin.value();
            return new NewsPage({.news = gym.news.value_or(QList<palvo::ValueMap>()),
                                 .adminImageSource = admin.image_source.value_or(QString()),
                                 .adminName = admin.name.value_or(QString()),
                                 .gymName = admin.current_gym.value_or(QString())},
                                parent);
        },
        nullptr);
}

QWidget* middlePanel(int selection) {
    switch (selection) {
        case 0: return newsPanel();
        // Unlike the news, these values are read in the middle panel's own builder, so a change of
        // the gym or the administrator makes the subscriptions page anew.
        case 1: {
            const auto& gym = palvo::controllers().find<DashboardController>().state().gym.value();
            const auto& admin = palvo::controllers().find<UserController>().admin.value();
            return new SubscriptionsPage(gym.subscriptionTypes.value_or(QList<palvo::ValueMap>{}),
                                         admin.current_gym.value_or(QString()));
        }
        case 2: {
            // The panel keeps its own list: the gym's changes must not rebuild it.
            palvo::ReadTracker untracked;
            // The tracker above lives until this constructor has returned, so the reads made in it
            // are kept from the middle slot. The selection was read by the caller before that, so
            // choosing another panel still works.
            return new InformationAndDetailsPage();
        }
        // Any selection other than 0, 1 or 2 ends here, so a new panel needs its own case above.
        default: return new ActiveUsersHistoryPageView();
    }
}

}  // namespace

DashboardPage::DashboardPage(QWidget* parent) : QWidget(parent) {
    // The builders below capture this state by reference and run again later, so the controller
    // must outlive the page.
    const DashboardState& state = palvo::controllers().find<DashboardController>().state();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* left = new palvo::RebuildingSlot([&state](QWidget* p) { return feedPanel(state, 450, [] { return new HomePage(); }, p); }, this);
    left->setObjectName(QStringLiteral("leftPanel"));
    auto* middle = new palvo::RebuildingSlot(
        [&state](QWidget* p) {
            return new palvo::SubFeaturePresentationContainer({.page = middlePanel(state.detailsSelection.value())}, p);
        },
        this);
    middle->setObjectName(QStringLiteral("middlePanel"));
    middle->setMinimumWidth(kMiddlePanelMinWidth);
    auto* right = new palvo::RebuildingSlot([&state](QWidget* p) { return feedPanel(state, std::nullopt, [] { return new LogisticsPage(); }, p); }, this);
    right->setObjectName(QStringLiteral("rightPanel"));
    row->addWidget(left);
    // Middle and right share the spare width equally. With 450 on the left, a row of 1450 leaves
    // 1000, so 500 each, unless one of them has a larger minimum.
    row->addWidget(middle, 1);
    row->addWidget(right, 1);
}
