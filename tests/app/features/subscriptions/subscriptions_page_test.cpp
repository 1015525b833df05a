// The subscriptions panel: when it shows anything, what a card says, and who may open the editor.
#include "app/components/cards/card_ribbon_widget.h"
#include "app/components/cards/card_wrld.h"
#include "app/components/cards/content_rail_row.h"
#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/containers/decorated_box.h"
#include "app/components/drop_down/controller/drop_down_controller.h"
#include "app/features/subscriptions/presentation/pages/add_or_edit_subscription_page.h"
#include "app/features/subscriptions/presentation/pages/subscriptions_page.h"
#include "platform/navigation/overlay.h"
#include "tests/app/features/subscriptions/subscriptions_fixture.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace palvo;
using namespace palvo::test;

namespace {

// Searches all descendants, hidden ones included, so an empty list means that no label was built
// at all. Plain labels come before elided ones, so the order is not that of the screen.
QStringList texts(QWidget* w) {
    QStringList all;
    for (auto* l : w->findChildren<QLabel*>()) all << l->text();
    for (auto* l : w->findChildren<ElidedLabel*>()) all << l->text();
    return all;
}

// A card without a ribbon gives an empty string, which the discount cases use to expect no ribbon.
QString ribbonText(QWidget* card) {
    auto* ribbon = card->findChild<CardRibbonWidget*>();
    return ribbon ? ribbon->text()->text() : QString();
}

}  // namespace

class SubscriptionsPageTest : public SubscriptionsTest {
protected:
    void SetUp() override {
        SubscriptionsTest::SetUp();
        host.resize(1200, 900);
        host.show();
        Overlay::setRoot(overlay);
    }
    void TearDown() override {
        // The overlay goes away with host once the test object is destroyed, so the root is
        // cleared first and does not keep pointing at it.
        Overlay::setRoot(nullptr);
        SubscriptionsTest::TearDown();
    }
    // Gives the same types to the dashboard's state and to the page, and writes nothing to the
    // store. Each page stays a child of host until the test ends, so tests that build several must
    // search within the returned page and not within host.
    SubscriptionsPage* page(const QList<ValueMap>& types, std::optional<bool> multiple = true) {
        GymFullModel gym;
        gym.name = kGym;
        gym.hasMultipleSubscriptions = multiple;
        gym.subscriptionTypes = types;
        state().gym.set(gym);
        auto* p = new SubscriptionsPage(types, kGym, &host);
        p->resize(600, 800);
        p->show();
        return p;
    }
    QList<CardWRLD*> cards(SubscriptionsPage* p) { return p->findChildren<CardWRLD*>("subscriptionCard"); }

    QWidget host;
    // Must be declared after host, because members are initialised in order of declaration and
    // this one takes host as its parent.
    Overlay* overlay = new Overlay(&host);
};

TEST_F(SubscriptionsPageTest, NothingShowsUnlessTheGymSellsSeveralTypes) {
    // An unset hasMultipleSubscriptions counts as false: no text, no card and no add button,
    // although the gym has a type.
    for (std::optional<bool> multiple : {std::optional<bool>(false), std::optional<bool>()}) {
        auto* p = page({storedType("c-1", "Basic")}, multiple);
        EXPECT_TRUE(texts(p).isEmpty());
        EXPECT_TRUE(cards(p).isEmpty());
        EXPECT_EQ(p->findChild<QToolButton*>("addSubscription"), nullptr);
    }
    // Here several types are allowed but none is stored, so the heading, the hint and the add
    // button appear.
    auto* empty = page({});
    EXPECT_TRUE(texts(empty).contains("Subscription types"));
    EXPECT_TRUE(texts(empty).contains("You don't have any subscriptions stored.\nCreate a new subscription now.\n"));
    EXPECT_NE(empty->findChild<QToolButton*>("addSubscription"), nullptr);
}

TEST_F(SubscriptionsPageTest, TheRightDecidesTheAddIconAndTheCardTap) {
    // An unset block flag is treated like a block, so only an explicit false grants the right. The
    // card still shows in both cases, but a tap on it opens nothing.
    for (std::optional<bool> blocked : {std::optional<bool>(true), std::optional<bool>()}) {
        signInAllowed(blocked);
        auto* p = page({storedType("c-1", "Basic")});
        EXPECT_EQ(p->findChild<QToolButton*>("addSubscription"), nullptr);
        QTest::mouseClick(cards(p)[0]->card(), Qt::LeftButton);
        EXPECT_EQ(overlay->openCount(), 0);
    }
    signInAllowed(false);
    auto* p = page({storedType("c-1", "Basic")});
    QTest::mouseClick(cards(p)[0]->card(), Qt::LeftButton);
    EXPECT_EQ(overlay->openCount(), 1);
    // The editor opens in the overlay and not inside the page, so it is looked for from host.
    EXPECT_NE(host.findChild<AddOrEditSubscriptionPage*>(), nullptr);
}

TEST_F(SubscriptionsPageTest, CardRows) {
    // The three entries differ in what drives the rows: a known period with a session limit and a
    // closing hour, a period of 45 days with only a starting hour, and a period stored as text.
    ValueMap monthly = storedType("c-1", "Monthly");
    monthly.set("days", 30);
    monthly.set("numberOfSessions", 8);
    monthly.set("restrictedHour", "16:00");
    ValueMap odd = storedType("c-2", "Odd");
    odd.set("days", 45);
    odd.set("restrictedHourStart", "06:00");
    ValueMap text = storedType("c-3", "Text period");
    text.set("days", "monthly");
    auto* p = page({monthly, odd, text});
    const auto all = cards(p);
    ASSERT_EQ(all.size(), 3);

    const QStringList first = texts(all[0]);
    // The wording for 30 days is taken from the drop-down, so the card and the editor's choice
    // must agree.
    EXPECT_TRUE(first.contains(DropDownController::instance().getTextEntry(30)));
    EXPECT_TRUE(first.contains("Limited access"));
    EXPECT_TRUE(first.contains("16:00"));
    EXPECT_TRUE(first.contains("8"));

    const QStringList second = texts(all[1]);
    EXPECT_TRUE(second.contains("Access"));
    // restrictedHourStart alone does not limit the type. Only the first entry, which has
    // restrictedHour, says Limited access.
    EXPECT_TRUE(second.contains("Full time"));
    EXPECT_FALSE(second.contains("Number of sessions"));
    auto* header = all[1]->findChild<ContentRailRow*>();
    EXPECT_EQ(header->value()->text(), "Odd");
    EXPECT_EQ(header->label()->text(), "");  // 45 days name no period
    EXPECT_EQ(all[1]->findChild<CardRibbonWidget*>(), nullptr);
    // A text in days, where a number is usual, must still give a card with its title.
    EXPECT_TRUE(texts(all[2]).contains("Text period"));
}

TEST_F(SubscriptionsPageTest, DiscountTexts) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> set;
        QString ribbon;
    };
    // The order of preference is a complete end-period discount, then the recurring one, then the
    // classic one. An end-period discount lacking its end is passed over, so 5 RON from 2 months
    // gives way to the classic 10 RON. Periods stored in Romanian are shown in English: 1 lună
    // becomes 1 month and 2 luni becomes 2 months.
    for (const Case& c : std::vector<Case>{
             {"classic", {{"classicDiscountValue", "10 RON"}}, "10 RON discount applied"},
             {"recurring wins over classic",
              {{"classicDiscountValue", "10 RON"}, {"classicRecurringValue", "20 RON"}, {"classicRecurringPeriod", "1 lună"}},
              "20 RON discount applied after 1 month"},
             {"complete end period wins",
              {{"classicDiscountValue", "10 RON"}, {"classicRecurringValue", "20 RON"}, {"classicRecurringPeriod", "3 months"},
               {"classicRecurringWEPDiscountValue", "5 RON"}, {"classicRecurringWEPStartPeriod", "2 luni"},
               {"classicRecurringWEPEndPeriod", "12 months"}},
              "5 RON discount applied after 2 months and ends after 12 months"},
             {"end period without its end falls back",
              {{"classicRecurringWEPDiscountValue", "5 RON"}, {"classicRecurringWEPStartPeriod", "2 months"},
               {"classicDiscountValue", "10 RON"}},
              "10 RON discount applied"},
             {"none", {}, ""},
         }) {
        // Starts from a fresh entry for each case, so the values of one case cannot leak into the
        // next.
        ValueMap entry = storedType("c-1", "Basic");
        for (const auto& [key, value] : c.set) entry.set(key, value);
        auto* p = page({entry});
        EXPECT_EQ(ribbonText(cards(p)[0]), c.ribbon) << c.name;
    }
    // A bare number gets its unit added, in the singular for 1.
    EXPECT_EQ(SubscriptionsPage::getMonthTextTranslated("1"), "1 month");
    EXPECT_EQ(SubscriptionsPage::getMonthTextTranslated("3"), "3 months");
}

TEST_F(SubscriptionsPageTest, TheCardOpensTheEditorWithTheStoredValues) {
    ValueMap entry = storedType("c-1", "Basic");
    entry.set("numberOfSessions", 8);
    entry.set("days", 90);
    // Stored as false on purpose, since a type saved without this choice holds null. The editor
    // has to keep the two apart, although the box is unchecked for both.
    entry.set("requireChild", false);
    auto* p = page({entry});
    QTest::mouseClick(cards(p)[0]->card(), Qt::LeftButton);
    auto* editor = host.findChild<AddOrEditSubscriptionPage*>();
    ASSERT_NE(editor, nullptr);
    // The tap fills the state held by the controller, so the values are read there and not from
    // the widgets.
    const auto& s = controllers().find<SubscriptionsController>().state();
    // No flag for this switch is stored. It is on because numberOfSessions holds a value, 8.
    EXPECT_TRUE(s.isSessionsNumberEnabled.value());
    EXPECT_EQ(s.selectedDays.value(), DropDownController::instance().getTextEntry(90));
    EXPECT_FALSE(s.isRequireChildChecked.value());
    EXPECT_FALSE(editor->_isNotChangedForm());  // the stored false counts as a change
}
