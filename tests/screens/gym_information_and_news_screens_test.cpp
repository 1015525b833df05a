// The news and information panels of the demo gym, their dialogs and editors, in both languages.
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "app/features/info_and_details_section/presentation/pages/information_and_details_page.h"
#include "app/features/info_and_details_section/presentation/pages/new_details_page_view.h"
#include "app/features/news_feed/presentation/pages/news_page.h"
#include "app/features/news_feed/presentation/widgets/news_feed_entry.h"
#include "platform/navigation/overlay.h"
#include "tests/screens/demo_gym_screens.h"


using namespace palvo;
using namespace palvo::test;

class GymInformationAndNewsScreens : public DemoGymScreens {
protected:
    void SetUp() override {
        DemoGymScreens::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the code below would go on with a gym that was not seeded or an administrator who was
        // not signed in.
        if (HasFatalFailure()) return;
        auto& state = controllers().find<DashboardController>().state();
        // The streams are started here because some tests build their pages without a dashboard
        // layer and read the gym straight from the controller's state.
        await(controllers().find<DashboardController>().initStreams());
        ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && state.gym.value().name.has_value(); }));
    }
    // Refers to the value inside the controller's state, so it must not be kept beyond TearDown,
    // which resets the controllers.
    const GymFullModel& gym() { return controllers().find<DashboardController>().state().gym.value(); }
    // A page with its own overlay, so its dialogs show over it.
    QWidget* withOverlay(QWidget* page) {
        auto* host = new QWidget;
        auto* fill = new QVBoxLayout(host);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(page);
        // Created after the page, so it is stacked above it. The layout has already made the page
        // a child of the host, which therefore owns it.
        new Overlay(host);
        return host;
    }
    NewsPage* newsPage() {
        // Each optional falls back to an empty value, so a gym without news gives a page without
        // entries instead of an error.
        return new NewsPage({.news = gym().news.value_or(QList<ValueMap>()),
                             .adminImageSource = admin().image_source.value_or(QString()),
                             .adminName = admin().name.value_or(QString()),
                             .gymName = admin().current_gym.value_or(QString())});
    }
};

TEST_P(GymInformationAndNewsScreens, Panels) {
    // Chosen before the layer is built, so panel 2 is there from the first layout.
    await(controllers().find<DashboardController>().changeDetailsSelection(2));
    auto* layer = new DashboardNavigatorLayer();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    renderScreen(layer, "dashboard_information_panel", lang());
    renderScreen(newsPage(), "news_panel", lang());
}

TEST_P(GymInformationAndNewsScreens, InformationDialogs) {
    auto* page = new InformationAndDetailsPage();
    QWidget* host = withOverlay(page);
    page->openKindChooser();
    renderScreen(host, "information_kind_chooser", lang());

    // Each picture gets a new page and host, so the dialog opened before does not lie under the
    // next one.
    page = new InformationAndDetailsPage();
    host = withOverlay(page);
    page->openKindChooser();
    host->findChild<NewDetailsPageView*>()->openDetailBottomDialog(DetailInformationTypeBox::email);
    renderScreen(host, "information_email_warning", lang());

    page = new InformationAndDetailsPage();
    host = withOverlay(page);
    page->openKindChooser();
    host->findChild<NewDetailsPageView*>()->openDetailBottomDialog(DetailInformationTypeBox::text);
    renderScreen(host, "information_text_page", lang());
}

TEST_P(GymInformationAndNewsScreens, NewsDialogs) {
    NewsPage* page = newsPage();
    QWidget* host = withOverlay(page);
    page->openNewPost();
    renderScreen(host, "news_post_editor", lang());

    page = newsPage();
    host = withOverlay(page);
    auto entries = page->findChildren<NewsFeedEntry*>();
    // The entry at index 0 is used next, so an empty list has to stop the test here.
    ASSERT_FALSE(entries.isEmpty());
    // Only the question is opened; the test does not answer it.
    entries[0]->confirmRemoval();
    renderScreen(host, "news_delete_alert", lang());
}

INSTANTIATE_TEST_SUITE_P(Languages, GymInformationAndNewsScreens, ::testing::Values("en", "ro"));
