// Two desks on one gym, sharing one store: this console's member page (desk B) beside what another
// desk (desk A) writes meanwhile — a subscription type's new price, a payment, a field edit. Desk B
// must act on the gym and the member as they are stored, never as they were when it opened them.
#include "app/core/common_datasources/change_profile_field_datasource/change_profile_data_api.h"
#include "app/features/members/domain/member_actions_repository.h"
#include "app/features/members/domain/update_payment_repository.h"
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"
#include "app/features/members/presentation/pages/update_payment_page.h"
#include "tests/app/features/members/members_fixture.h"

#include <QLabel>

namespace palvo::test {
namespace {

ValueMap standard(const QString& price) {
    return ValueMap{{"title", "Standard"}, {"price", price}, {"subscriptionCode", "3f1c0d2e-standard"},
                    {"restrictedHour", Value()}, {"numberOfSessions", Value()}, {"days", 30},
                    {"requirePartner", Value()}, {"requireChild", Value()}, {"isSubscriptionOnlyForThisGym", Value()}};
}
ValueMap gold() {
    ValueMap type = standard("300 RON");
    type.set("title", "Gold");
    type.set("subscriptionCode", "9a7b6c5d-gold");
    return type;
}

QDateTime midnight(int daysAhead) { return QDateTime(kToday.addDays(daysAhead), QTime(0, 0)); }

class TwoDesks : public MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        putGym(kGym, 1, groupLocations(), {standard("150 RON"), gold()});
        putGym(kSecondGym, 2);
        // Overdue since yesterday.
        store("users/m-ana", memberDoc("m-ana", "Ana Pop", ValueArray{entryFor(kGym, 1, kToday.addDays(-1))}, ValueArray{1}));
        signIn();
        await(deskB().onSetSelectedIdEvent("m-ana"));
        ASSERT_TRUE(deskB().isPaymentOverdue());
    }
    SelectedMemberController& deskB() { return selected(); }
    SelectedMemberState& shownAtB() { return deskB().state(); }
    // The other desk: a member page of its own on the same store.
    std::unique_ptr<SelectedMemberController> deskA() {
        return std::make_unique<SelectedMemberController>(std::make_shared<SelectedMemberState>(),
                                                          injector().get<UpdatePaymentRepository>(),
                                                          injector().get<MemberActionsRepository>());
    }
    // Desk A's subscription editor writes the gym's whole list of types, as it does.
    void typesWrittenAtDeskA(const QList<ValueMap>& types) {
        ValueArray list;
        for (const ValueMap& type : types) list.push_back(type);
        WriteData data;
        data.set("subscriptionTypes", list);
        await(Firestore::instance().doc("gyms/" + kGym).set(std::move(data), SetOptions::mergeAll()));
    }
    void paidAtDeskA() {
        const auto desk = deskA();
        await(desk->onSetSelectedIdEvent("m-ana"));
        desk->state().selectedDates.set({midnight(0), midnight(30)});
        await(desk->onUpdatePaymentEvent(false, std::nullopt, false, "3f1c0d2e-standard", "150 RON", "Standard", std::nullopt));
        ASSERT_EQ(desk->state().memberPageIndex.value(), -1) << "desk A's payment was recorded";
    }
    ValueArray sales() {
        ValueArray prices;
        const QuerySnapshot sold =
            await(Firestore::instance().collection("gyms/" + kGym + "/subscription_payment_statistics/3_2024/payments").get());
        for (const DocumentSnapshot& sale : sold.docs()) prices.push_back(*sale.data().find("subscriptionPrice"));
        return prices;
    }
};

TEST_F(TwoDesks, APriceChangedAtOneDeskIsWhatTheOtherDeskCharges) {
    // Desk B has the payment panel open on Standard at 150.
    await(deskB().onSwitchSelectedMemberPageEvent(2));
    auto* page = new UpdatePaymentPage(deskB(), window.get());
    page->show();
    ASSERT_EQ(*shownAtB().selectedSubscription.value().find("price"), Value("150 RON"));

    typesWrittenAtDeskA({standard("160 RON"), gold()});
    ASSERT_TRUE(waitUntil([&] { return dashboardState().gym.value().subscriptionTypes->first() == standard("160 RON"); }));
    // The cards and the chosen type follow the gym; the choice itself stays.
    EXPECT_EQ(shownAtB().subscriptionTypes.value(), (QList<ValueMap>{standard("160 RON"), gold()}));
    EXPECT_EQ(shownAtB().selectedSubscription.value(), standard("160 RON"));
    EXPECT_EQ(shownAtB().subscriptionCardColors.value(), (QList<QColor>{QColor::fromRgba(0xFFD12026), QColor(Qt::transparent)}));
    EXPECT_TRUE(shownAtB().isSameSubscription.value());

    shownAtB().selectedDates.set({midnight(0), midnight(30)});
    page->onUpdatePressed();
    ASSERT_TRUE(waitUntil([&] { return shownAtB().memberPageIndex.value() == -1; })) << shownNotice().toStdString();
    EXPECT_EQ(sales(), ValueArray({"160 RON"}));
}

TEST_F(TwoDesks, ATypeRemovedAtOneDeskIsNoLongerChosenAtTheOther) {
    deskB().onSelectSubscriptionEvent(1);  // Gold
    ASSERT_EQ(shownAtB().selectedSubscription.value(), gold());
    typesWrittenAtDeskA({standard("150 RON")});
    ASSERT_TRUE(waitUntil([&] { return dashboardState().gym.value().subscriptionTypes->size() == 1; }));
    EXPECT_EQ(shownAtB().subscriptionTypes.value(), QList<ValueMap>{standard("150 RON")});
    EXPECT_TRUE(shownAtB().selectedSubscription.value().empty());
    EXPECT_EQ(shownAtB().subscriptionCardColors.value(), QList<QColor>{QColor(Qt::transparent)});
    EXPECT_TRUE(deskB().needsSubscriptionChoice()) << "nothing is charged until a type is chosen again";
}

// Desk B is about to press Update for Gold when desk A removes Gold: the button stays where it was,
// the panel says why, and Update asks for a type again rather than charging the removed one.
TEST_F(TwoDesks, ATypeRemovedAtOneDeskMovesNoButtonAtTheOtherAndThePanelSaysWhy) {
    await(deskB().onSwitchSelectedMemberPageEvent(2));
    deskB().onSelectSubscriptionEvent(1);  // Gold
    shownAtB().paymentPageController.jumpToPage(1);
    auto* page = new UpdatePaymentPage(deskB(), window.get());
    page->setGeometry(0, 0, 450, 800);
    page->show();
    settle();
    const auto buttonAt = [&] {
        const QWidget* button = page->findChild<QWidget*>("updatePaymentButton");
        return button && button->isVisible() ? QRect(button->mapTo(page, QPoint(0, 0)), button->size()) : QRect();
    };
    const auto reason = [&] { return page->findChild<QLabel*>("chosenTypeRemovedText"); };
    const QRect before = buttonAt();
    ASSERT_TRUE(before.isValid());
    EXPECT_EQ(reason(), nullptr);

    typesWrittenAtDeskA({standard("150 RON")});
    ASSERT_TRUE(waitUntil([&] { return shownAtB().subscriptionTypes.value()->size() == 1; }));
    settle();
    EXPECT_EQ(buttonAt(), before) << "the Update button moved";
    ASSERT_NE(reason(), nullptr) << "the panel does not say why";
    EXPECT_TRUE(reason()->isVisible());
    EXPECT_EQ(reason()->text(), "The chosen subscription was removed at another desk. Please choose another one.");
    EXPECT_GE(reason()->geometry().top(), page->findChild<QWidget*>("updatePaymentButton")->geometry().bottom());

    shownAtB().selectedDates.set({midnight(0), midnight(30)});
    page->onUpdatePressed();
    settle();
    EXPECT_TRUE(window->findChild<QWidget*>("paymentWarningDialog"));
    EXPECT_EQ(shownAtB().paymentPageController.page.value(), 0) << "back on the cards";
    EXPECT_EQ(sales(), ValueArray());

    deskB().onSelectSubscriptionEvent(0);  // a type chosen again: the reason goes
    settle();
    EXPECT_EQ(reason(), nullptr);
}

TEST_F(TwoDesks, APaymentAtOneDeskShowsWhenTheMemberIsOpenedAgainAtTheOther) {
    paidAtDeskA();
    // Desk B follows the member on show.
    ASSERT_TRUE(waitUntil([&] { return !deskB().isPaymentOverdue(); })) << "desk B still shows the payment overdue";
    EXPECT_EQ(shownAtB().nextPayment.value(), midnight(30));

    // The member already on show, tapped again: read once more, in place.
    bool loadingShown = false;
    Subscription watch = shownAtB().isLoading.subscribe([&](bool loading) { loadingShown = loadingShown || loading; });
    await(deskB().onSetSelectedIdEvent("m-ana"));
    EXPECT_FALSE(deskB().isPaymentOverdue());
    EXPECT_EQ(shownAtB().nextPayment.value(), midnight(30));
    EXPECT_EQ(shownAtB().memberPageIndex.value(), 0);
    EXPECT_FALSE(loadingShown);
}

TEST_F(TwoDesks, APaymentAtOneDeskShowsWhenTheMembersPageComesBackAtTheOther) {
    auto* page = new MembersNavigationLayerPage(window.get());
    page->show();
    page->hide();  // to the dashboard
    paidAtDeskA();
    page->show();  // and back
    ASSERT_TRUE(waitUntil([&] { return !deskB().isPaymentOverdue(); })) << "the member page still shows the old state";
    EXPECT_EQ(shownAtB().selectedId.value(), "m-ana");
    EXPECT_EQ(shownAtB().nextPayment.value(), midnight(30));
}

// Desk B saves a field, desk A saves the same field a moment later: desk B shows what is stored.
TEST_F(TwoDesks, AFieldSavedAtBothDesksAtOnceShowsTheValueThatWasStored) {
    await(ChangeProfileDataApi::shared().updateProfileDataApi("b@example.test", "partnerEmail", true, "m-ana", {}));
    ASSERT_EQ(shownAtB().user.value().partnerEmail, "b@example.test");
    WriteData deskAEdit;
    deskAEdit.set("partnerEmail", "a@example.test");
    await(Firestore::instance().doc("users/m-ana").update(std::move(deskAEdit)));
    ASSERT_EQ(read("users/m-ana").find("partnerEmail")->toString(), "a@example.test");
    EXPECT_TRUE(waitUntil([&] { return shownAtB().user.value().partnerEmail == "a@example.test"; }))
        << "desk B shows " << shownAtB().user.value().partnerEmail.value_or("").toStdString();
}

// What desk B is preparing stays while the member's data follows the store.
TEST_F(TwoDesks, FollowingTheMemberKeepsThePaymentBeingPrepared) {
    await(deskB().onSwitchSelectedMemberPageEvent(2));
    deskB().onSelectSubscriptionEvent(1);  // Gold
    shownAtB().selectedDates.set({midnight(0), midnight(60)});
    WriteData deskAEdit;
    deskAEdit.set("childName", "Ilinca");
    await(Firestore::instance().doc("users/m-ana").update(std::move(deskAEdit)));
    ASSERT_TRUE(waitUntil([&] { return shownAtB().user.value().childName == "Ilinca"; }));
    EXPECT_EQ(shownAtB().selectedSubscription.value(), gold());
    EXPECT_EQ(shownAtB().selectedDates.value(), (QList<QDateTime>{midnight(0), midnight(60)}));
    EXPECT_EQ(shownAtB().memberPageIndex.value(), 2);

    // A member no longer on show is no longer followed.
    await(deskB().onSetSelectedIdEvent(""));
    WriteData later;
    later.set("childName", "Sorin");
    await(Firestore::instance().doc("users/m-ana").update(std::move(later)));
    settle();
    EXPECT_EQ(shownAtB().user.value().childName, "Ilinca");
}

}  // namespace
}  // namespace palvo::test
