// The subscription types panel of the demo gym and the editor, rendered in both languages.
#include "app/components/drop_down/controller/drop_down_controller.h"
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "app/features/subscriptions/presentation/pages/add_or_edit_subscription_page.h"
#include "tests/app/features/subscriptions/subscriptions_fixture.h"
#include "tests/screens/demo_gym_screens.h"


using namespace palvo;
using namespace palvo::test;

class SubscriptionsScreens : public DemoGymScreens {
protected:
    void SetUp() override {
        DemoGymScreens::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // registration would run on a half-built gym.
        if (HasFatalFailure()) return;
        registerSubscriptions();
    }
};

TEST_P(SubscriptionsScreens, DemoGymSubscriptionsPanel) {
    await(controllers().find<DashboardController>().changeDetailsSelection(1));
    auto* layer = new DashboardNavigatorLayer();
    auto& state = controllers().find<DashboardController>().state();
    // Both conditions are needed: loading must be over and the gym's subscription types must be
    // present, or the picture would show an unfinished panel.
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && state.gym.value().subscriptionTypes.has_value(); }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // This name starts with "dashboard_", which is none of the prefixes in smallestWidthOf, so the
    // panel is checked at 800 wide as well.
    renderScreen(layer, "dashboard_subscriptions_panel", lang());
}

TEST_P(SubscriptionsScreens, EditorWithEverySectionOn) {
    SubscriptionTypeInputs in;
    in.subscriptionCode = "c-1";
    in.title = "Premium";
    in.price = "250 RON";
    in.restrictedHour = "22:00";
    in.restrictedHourStart = "06:30";
    in.numberOfSessions = "12";
    in.ageRestriction = "65";
    in.ageRestrictionMin = "16";
    in.days = DropDownController::instance().getTextEntry(30);
    in.requirePartner = true;
    in.levelTwoAccessTitle = "Sauna";
    in.levelTwoAccessCode = "L2A001";
    in.classicDiscountValue = "300 RON";  // higher than the price: its message shows
    in.classicRecurringPeriod = DropDownController::instance().monthEntries[2];
    in.classicRecurringValue = "20 RON";
    in.classicRecurringWEPDiscountValue = "5 RON";
    in.classicRecurringWEPStartPeriod = DropDownController::instance().monthEntries[0];
    in.classicRecurringWEPEndPeriod = DropDownController::instance().monthEntries[5];
    auto* editor = new AddOrEditSubscriptionPage(true, "Palvo Central", in);
    // Runs the checks before the render, so that messages such as the one for a discount of 300
    // against a price of 250 are in the picture.
    editor->validateShownFields();
    // renderScreen moves the editor into its own local window, which deletes it on return. Do not
    // use `editor` after this call; the add form below is a new page.
    renderScreen(editor, "subscription_editor_full", lang());
    renderScreen(new AddOrEditSubscriptionPage(false, "Palvo Central"), "subscription_editor_add", lang());
}

INSTANTIATE_TEST_SUITE_P(Languages, SubscriptionsScreens, ::testing::Values("en", "ro"));
