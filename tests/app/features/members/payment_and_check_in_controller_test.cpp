// The member page's payment, check-in and session operations against the embedded store and the
// local payment-update service, with a fixed clock (14 March 2024, 10:00).
#include "app/components/range_calendar/range_calendar.h"
#include "app/features/members/presentation/pages/select_subscription_page.h"
#include "app/features/members/presentation/pages/update_payment_page.h"
#include "app/core/common_datasources/change_profile_field_datasource/change_profile_data_api.h"
#include "tests/app/features/members/members_fixture.h"
#include "tests/support/store_faults.h"

#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace palvo::test {
namespace {

ValueMap typeEntry(const QString& title, const Value& days, const Value& sessions = Value(), const Value& partner = Value()) {
    return ValueMap{{"title", title}, {"price", "150 RON"}, {"subscriptionCode", title.toUpper()}, {"restrictedHour", Value()},
                    {"numberOfSessions", sessions}, {"days", days}, {"requirePartner", partner}, {"requireChild", Value()},
                    {"isSubscriptionOnlyForThisGym", true}};
}

QDateTime midnight(int daysAhead) { return QDateTime(kToday.addDays(daysAhead), QTime(0, 0)); }

class PaymentAndCheckInTest : public MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        putGym(kGym, 1, groupLocations(), {typeEntry("Gold", 30, 12), typeEntry("Duo", 30, Value(), true)});
        putGym(kSecondGym, 2);
        store("users/m-ana", memberDoc("m-ana", "Ana Pop", ValueArray{entryFor(kGym, 1, kToday.addDays(5), 3, "Gold"),
                                                                     entryFor(kSecondGym, 2, kToday.addDays(5))},
                                       ValueArray{1, 2}));
        signIn();
        await(selected().onSetSelectedIdEvent("m-ana"));
    }
    SelectedMemberState& state() { return selected().state(); }
    ValueMap entry(int index) { return read("users/m-ana").find("gym_subscriptions")->toArray().at(index).toMap(); }
    QCoro::Task<void> payGold() { return selected().onUpdatePaymentEvent(true, 12, false, "GOLD", "150 RON", "Gold", std::nullopt); }
    std::size_t sales() {
        return await(Firestore::instance().collection("gyms/" + kGym + "/subscription_payment_statistics/3_2024/payments").get()).size();
    }
};

TEST_F(PaymentAndCheckInTest, PeriodCountsWholeDaysToTheEndPlusOne) {
    clock::setFixed(QDateTime(kToday, QTime(15, 30)));
    struct Case {
        QList<QDateTime> dates;
        std::optional<std::int64_t> period;
    } cases[] = {
        {{midnight(0), midnight(30)}, 30},  // picked at 00:00, sent in the afternoon
        {{midnight(0), midnight(0)}, 1},    // a period ending today
        {{midnight(-3), midnight(-1)}, 0},  // ended yesterday
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        state().selectedDates.set(c.dates);
        EXPECT_EQ(selected().selectedPeriod(), c.period);
    }
}

TEST_F(PaymentAndCheckInTest, ACalendarPaymentRenewsTheMemberAndClosesThePanel) {
    await(members().getMembersForGymEvent());
    ASSERT_EQ(members().state().allMembers.value().size(), 1);
    await(selected().onSwitchSelectedMemberPageEvent(2));
    state().selectedDates.set({midnight(0), midnight(30)});
    await(payGold());
    EXPECT_FALSE(state().isUpdatingPayment.value());
    EXPECT_EQ(state().memberPageIndex.value(), -1);
    EXPECT_FALSE(state().isExtendPayment.value());
    // The page shows the member as read again.
    ASSERT_TRUE(state().gymEntry.value().next_payment);
    EXPECT_EQ(state().gymEntry.value().next_payment->toQDateTime(), midnight(30));
    EXPECT_EQ(state().sessions.value(), 12);
    EXPECT_EQ(*entry(0).find("next_payment"), midnightOf(kToday.addDays(30)));
    EXPECT_EQ(sales(), 1u);
    // The member list took the new period without asking the service again.
    const MemberModel listed = members().state().allMembers.value().last();
    EXPECT_EQ(listed.id, "m-ana");
    ASSERT_TRUE(listed.subscription && listed.subscription->next_payment);
    EXPECT_EQ(*listed.subscription->next_payment, kToday.addDays(30));
    EXPECT_EQ(listed.subscription->subscriptionTypeName, "Gold");
}

TEST_F(PaymentAndCheckInTest, TheTypesOwnPeriodGivesItsDays) {
    state().selectedSubscription.set(typeEntry("Gold", 30, 12));
    selected().onMaskCalendarEvent(false);
    EXPECT_EQ(state().endDate.value(), QDateTime(kToday, QTime(10, 0)).addDays(30));
    EXPECT_EQ(state().selectedDates.value().size(), 2);
    // Back to the calendar: the type's end is dropped; and again without it.
    selected().onMaskCalendarEvent(true);
    EXPECT_EQ(state().selectedDates.value().size(), 1);
    selected().onMaskCalendarEvent(false);
    EXPECT_EQ(state().selectedDates.value().size(), 2);

    clock::advance(1);  // the administrator presses Update a moment later
    EXPECT_EQ(selected().selectedPeriod(), 30);
    await(payGold());
    EXPECT_EQ(*entry(0).find("next_payment"), midnightOf(kToday.addDays(30)));
}

TEST_F(PaymentAndCheckInTest, NothingIsRecordedForAPastPeriodOrAnUnusableReply) {
    await(selected().onSwitchSelectedMemberPageEvent(2));
    const ValueMap before = read("users/m-ana");

    // A period that ended yesterday cannot be sent.
    state().selectedDates.set({midnight(-5), midnight(-1)});
    await(payGold());
    EXPECT_FALSE(state().isUpdatingPayment.value());
    EXPECT_EQ(state().memberPageIndex.value(), 2);
    EXPECT_EQ(shownNotice(), "Warning / The end of the period must be today or later.");
    EXPECT_EQ(read("users/m-ana"), before);
    EXPECT_EQ(sales(), 0u);

    // The service refuses (the member left the gym meanwhile): the busy flag clears, the panel stays,
    // and the notice says what the service said.
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", ValueArray{entryFor(kSecondGym, 2, kToday)}, ValueArray{2}));
    state().selectedDates.set({midnight(0), midnight(30)});
    clock::advance(3000);  // the first notice has gone
    await(payGold());
    EXPECT_FALSE(state().isUpdatingPayment.value());
    EXPECT_EQ(state().memberPageIndex.value(), 2);
    EXPECT_EQ(shownNotice(), "Error / the member is not enrolled in this gym");
    EXPECT_EQ(sales(), 0u);

    // No service at all: nothing to quote, and nothing was sent.
    services.reset();
    clock::advance(3000);
    await(payGold());
    EXPECT_FALSE(state().isUpdatingPayment.value());
    EXPECT_EQ(shownNotice(),
              "Error / The payment could not be recorded. The service cannot be reached. Check your connection and try again.");
}

TEST_F(PaymentAndCheckInTest, TheUpdateButtonWarnsBeforeSendingAnything) {
    auto* page = new UpdatePaymentPage(selected(), window.get());
    page->show();
    // One date only: the period is not picked yet.
    state().selectedDates.set({midnight(0)});
    page->onUpdatePressed();
    settle();
    EXPECT_TRUE(window->findChild<QWidget*>("paymentWarningDialog"));
    EXPECT_FALSE(state().isUpdatingPayment.value());

    // A partner type for a member without a partner e-mail.
    state().selectedSubscription.set(typeEntry("Duo", 30, Value(), true));
    state().selectedDates.set({midnight(0), midnight(30)});
    page->onUpdatePressed();
    settle();
    EXPECT_FALSE(state().isUpdatingPayment.value());
    EXPECT_EQ(sales(), 0u);
}

TEST_F(PaymentAndCheckInTest, AMemberWhoseTypeMatchesNoCardIsNotPaidWithThePreviousMembersType) {
    ASSERT_EQ(*state().selectedSubscription.value().find("title"), Value("Gold"));
    store("users/m-bob", memberDoc("m-bob", "Bob", ValueArray{entryFor(kGym, 1, kToday.addDays(-1), Value(), "Silver")},
                                   ValueArray{1}));
    await(selected().onSetSelectedIdEvent("m-bob"));
    EXPECT_TRUE(state().selectedSubscription.value().empty());
    EXPECT_FALSE(state().subscriptionCardColors.value().contains(QColor::fromRgba(0xFFD12026)));

    // The gym sells one kind at a time, yet the type must be chosen first.
    ASSERT_FALSE(dashboardState().gym.value().hasMultipleSubscriptions.value_or(false));
    state().paymentPageController.jumpToPage(1);  // where the previous member's payment was
    await(selected().onSwitchSelectedMemberPageEvent(2));
    EXPECT_EQ(state().paymentPageController.page.value(), 0);

    auto* page = new UpdatePaymentPage(selected(), window.get());
    page->show();
    state().selectedDates.set({midnight(0), midnight(30)});
    page->onUpdatePressed();
    settle();
    EXPECT_TRUE(window->findChild<QWidget*>("paymentWarningDialog"));
    EXPECT_FALSE(state().isUpdatingPayment.value());
    EXPECT_EQ(sales(), 0u);

    // Back on the cards: choosing one lets the payment go on with that type.
    EXPECT_EQ(state().paymentPageController.page.value(), 0);
    selected().onSelectSubscriptionEvent(1);
    EXPECT_FALSE(selected().needsSubscriptionChoice());
}

TEST_F(PaymentAndCheckInTest, AnEmptySelectionOpensTheCalendarOnTodayAndSendsNothing) {
    // Extend on, the type's period off, then the calendar on again: no date is left.
    state().selectedSubscription.set(typeEntry("Gold", 30, 12));
    selected().onCheckExtendPaymentEvent(true);
    selected().onMaskCalendarEvent(true);
    ASSERT_TRUE(state().selectedDates.value().isEmpty());
    auto* page = new UpdatePaymentPage(selected(), window.get());
    page->show();
    settle();
    auto* calendar = page->findChild<RangeCalendar*>();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->displayedMonth(), QDate(kToday.year(), kToday.month(), 1));
    EXPECT_TRUE(calendar->value().isEmpty());
    page->onUpdatePressed();
    settle();
    EXPECT_TRUE(window->findChild<QWidget*>("paymentWarningDialog"));
    await(payGold());  // straight to the operation: refused, nothing sent
    EXPECT_FALSE(state().isUpdatingPayment.value());
    EXPECT_EQ(sales(), 0u);
}

// Choosing a card redraws the list: a card low in a long list stays in view.
TEST_F(PaymentAndCheckInTest, ChoosingACardLowInTheListKeepsTheListWhereItWas) {
    ValueArray types;
    for (int i = 0; i < 12; ++i) types.push_back(typeEntry(QStringLiteral("Type %1").arg(i), 30));
    WriteData data;
    data.set("subscriptionTypes", types);
    await(Firestore::instance().doc("gyms/" + kGym).set(std::move(data), SetOptions::mergeAll()));
    ASSERT_TRUE(waitUntil([&] { return state().subscriptionTypes.value().value_or(QList<ValueMap>()).size() == 12; }));
    auto* page = new SelectSubscriptionPage(selected(), window.get());
    page->setGeometry(0, 0, 450, 500);
    page->show();
    settle();
    const auto bar = [&] { return page->findChild<QScrollArea*>()->verticalScrollBar(); };
    ASSERT_GT(bar()->maximum(), 0) << "the list fits: nothing to scroll";
    bar()->setValue(bar()->maximum());
    settle();
    const int scrolled = bar()->value();

    auto* card = page->findChild<QWidget*>("subscriptionCard11");
    ASSERT_TRUE(card);
    // Where the pointer lands: the innermost widget under the card's middle.
    const QPoint middle(card->width() / 2, card->height() / 2);
    QWidget* hit = card->childAt(middle) ? card->childAt(middle) : card;
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(card, middle));
    settle();
    ASSERT_EQ(state().selectedSubscription.value().find("title") ? *state().selectedSubscription.value().find("title") : Value(),
              Value("Type 11"))
        << "the click chose nothing";
    EXPECT_EQ(bar()->value(), scrolled) << "the list went back to its top";
    auto* chosen = page->findChild<QWidget*>("subscriptionCard11");
    const QRect inView(chosen->mapTo(page->findChild<QScrollArea*>()->viewport(), QPoint(0, 0)), chosen->size());
    EXPECT_TRUE(page->findChild<QScrollArea*>()->viewport()->rect().intersects(inView)) << "the chosen card is out of view";
}

TEST_F(PaymentAndCheckInTest, SubscriptionCardsAndHistoryRows) {
    state().subscriptionTypes.set(QList<ValueMap>{typeEntry("Gold", 30), typeEntry("Duo", 30)});
    state().subscriptionCardColors.set({QColor(Qt::transparent), QColor(Qt::transparent)});
    selected().onSelectSubscriptionEvent(1);
    EXPECT_EQ(state().subscriptionCardColors.value()[1], QColor::fromRgba(0xFFD12026));
    selected().onSelectSubscriptionEvent(0);
    EXPECT_EQ(state().subscriptionCardColors.value(), (QList<QColor>{QColor::fromRgba(0xFFD12026), QColor(Qt::transparent)}));
    EXPECT_TRUE(state().isSameSubscription.value()) << "Gold is the member's own type";
    selected().onSelectSubscriptionEvent(0);
    EXPECT_FALSE(state().subscriptionCardColors.value().contains(QColor::fromRgba(0xFFD12026))) << "a second tap clears it";

    const struct {
        int payments;
        bool more;
        int rows;
    } cases[] = {{4, false, 2}, {4, true, 4}, {2, false, 2}, {0, false, 0}};
    for (const auto& c : cases) {
        QList<PaymentHistoryModel> payments;
        for (int i = 0; i < c.payments; ++i) payments.append(PaymentHistoryModel{.type = i % 2 ? "Card" : "Cash"});
        state().payments.set(payments);
        state().isShowMorePayments.set(c.more);
        EXPECT_EQ(selected().setListSize(), c.rows);
    }
    state().payments.set(QList<PaymentHistoryModel>{PaymentHistoryModel{.type = "Cash"}, PaymentHistoryModel{.type = "Card"}});
    EXPECT_EQ(selected().getPaymentTypeOfPayment(1), "Card");
    EXPECT_TRUE(selected().getPaymentTypeOfPayment(9).isEmpty());

    // Ticking "Extend current payment" starts the period again from the stored next payment.
    state().selectedDates.set({midnight(0), midnight(30)});
    selected().onCheckExtendPaymentEvent(true);
    EXPECT_EQ(state().selectedDates.value(), QList<QDateTime>{midnight(5)});
}

TEST_F(PaymentAndCheckInTest, OneManualCheckInADayAndOnlyWhenRecorded) {
    const struct {
        const char* what;
        Value lastCheckIn;
        bool checkedIn;
    } cases[] = {{"never", Value(), true}, {"today", midnightOf(kToday), true}, {"yesterday", midnightOf(kToday.addDays(-1)), false}};
    for (const auto& c : cases) {
        ValueMap gymEntry = entryFor(kGym, 1, kToday.addDays(5), 3, "Gold");
        gymEntry.set("last_check_in", c.lastCheckIn);
        store("users/m-ana", memberDoc("m-ana", "Ana Pop", ValueArray{gymEntry}, ValueArray{1}));
        await(selected().initMemberPageEvent());
        selected().initStateCheckInPage();
        EXPECT_EQ(state().isCheckedInToday.value(), c.checkedIn) << c.what;
    }

    await(selected().onCheckInMemberEvent());
    EXPECT_TRUE(state().isCheckedInToday.value());
    const QString day = "gyms/" + kGym + "/check_in/14_03_2024";
    EXPECT_EQ(*read(day).find("numberOfAccess"), Value(1));
    EXPECT_EQ(*entry(0).find("numberOfSessions"), Value(2));
    await(selected().onCheckInMemberEvent());
    EXPECT_EQ(*read(day).find("numberOfAccess"), Value(1)) << "a second tap does nothing";
    EXPECT_EQ(state().sessions.value(), 2) << "the panel shows the count stored after the check-in";
    EXPECT_EQ(state().gymEntry.value().last_check_in->date(), kToday);

    // A member whose id is empty is refused: the button never says "User checked in".
    state().isCheckedInToday.set(false);
    RegularUserModel noId = state().user.value();
    noId.user_ID = QString();
    state().user.set(noId);
    await(selected().onCheckInMemberEvent());
    EXPECT_FALSE(state().isCheckedInToday.value());
    EXPECT_EQ(*read(day).find("numberOfAccess"), Value(1));
}

TEST_F(PaymentAndCheckInTest, AMemberWithoutAnEntryForTheGymIsNotCheckedInThere) {
    store("users/m-bob", memberDoc("m-bob", "Bob", ValueArray{entryFor(kSecondGym, 2, kToday.addDays(5), 4)}, ValueArray{2}));
    await(selected().onSetSelectedIdEvent("m-bob"));
    state().isCheckedInToday.set(false);  // as the page of a member loaded for another gym would have it

    await(selected().onCheckInMemberEvent());
    EXPECT_FALSE(state().isCheckedInToday.value());
    EXPECT_EQ(shownNotice(), "Warning / This member is not enrolled in this gym.");
    EXPECT_FALSE(await(Firestore::instance().doc("gyms/" + kGym + "/check_in/14_03_2024").get()).exists());
    EXPECT_TRUE(await(Firestore::instance().collection("gyms/" + kGym + "/check_in/14_03_2024/gym_access_entries").get()).empty());
    EXPECT_EQ(*read("users/m-bob").find("gym_subscriptions"),
              Value(ValueArray{entryFor(kSecondGym, 2, kToday.addDays(5), 4)}));
}

TEST_F(PaymentAndCheckInTest, SessionCounterAndApply) {
    // Remove mode with 3 sessions: three pluses give 3, a fourth shows the notice.
    selected().checkBoxOnChanged();
    EXPECT_TRUE(state().isRemoveSessions.value());
    for (int i = 0; i < 4; ++i) selected().incrementAdjustmentCounter();
    EXPECT_EQ(state().adjustmentCounter.value(), 3);
    EXPECT_EQ(shownNotice(), "Error / You tried to remove more sessions than available for this user");
    await(selected().onTapChangeSessions());
    EXPECT_EQ(state().sessions.value(), 0);
    EXPECT_EQ(*entry(0).find("numberOfSessions"), Value(0));
    EXPECT_EQ(state().adjustmentCounter.value(), 0);
    EXPECT_FALSE(state().isRemoveSessions.value());

    // Add mode has no upper limit; switching modes resets the counter; minus stops at 0.
    for (int i = 0; i < 5; ++i) selected().incrementAdjustmentCounter();
    EXPECT_EQ(state().adjustmentCounter.value(), 5);
    selected().checkBoxOnChanged();
    EXPECT_EQ(state().adjustmentCounter.value(), 0);
    selected().decrementAdjustmentCounter();
    EXPECT_EQ(state().adjustmentCounter.value(), 0);
    selected().checkBoxOnChanged();

    // A check-in lands after the page loaded: adding 2 to the stored 0 - 1 gives 1, not 2.
    await(selected().onCheckInMemberEvent());
    selected().incrementAdjustmentCounter();
    selected().incrementAdjustmentCounter();
    await(selected().onTapChangeSessions());
    EXPECT_EQ(state().sessions.value(), 1);
    EXPECT_EQ(*entry(0).find("numberOfSessions"), Value(1));
}

const QString kMaybeSaved =
    "Warning / The database did not confirm the change in time: it may have been saved. Check before making it again.";
const QString kUnreachable = "The service cannot be reached. Check your connection and try again.";

void paymentsAt(const QString& url) {
    QJsonObject json = DeploymentSettings::instance().json();
    QJsonObject endpoints = json.value("endpoints").toObject();
    endpoints.insert("paymentUpdate", url);
    json.insert("endpoints", endpoints);
    DeploymentSettings::setInstance(DeploymentSettings::fromJson(json));
}

class FailedWritesTest : public PaymentAndCheckInTest {
protected:
    // The notice that `write` raises, once the earlier ones have gone.
    QString noticeOf(const std::function<void()>& write) {
        for (int i = 0; i < 20 && (!shownNotice().isEmpty() || waitingNotices() > 0); ++i) {
            clock::advance(1000);
            settle();
        }
        write();
        return shownNotice();
    }
};

// The member page's writes on a store that fails them: one whose answer was lost may have been saved
// and says so, since making it again would double a payment or a check-in; one that never reached
// the store says that it cannot be reached; one that the store on this machine could not make says
// why in the store's words; none is an account that cannot be found. The payment goes through the
// payment service, which works on the same store.
TEST_F(FailedWritesTest, EachWriteTellsWhatIsKnownOfItsOutcome) {
    const std::shared_ptr<FailingCommits>& failing = commits;
    const std::function<void()> payment = [&] {
        state().selectedDates.set({midnight(0), midnight(30)});
        await(payGold());
    };
    const std::function<void()> checkIn = [&] {
        state().isCheckedInToday.set(false);
        await(selected().onCheckInMemberEvent());
    };
    const std::function<void()> sessions = [&] {
        selected().incrementAdjustmentCounter();
        await(selected().onTapChangeSessions());
    };
    const std::function<void()> removal = [&] { await(selected().onDeleteMemberEvent()); };
    const std::function<void()> field = [&] {
        await(ChangeProfileDataApi::shared().updateProfileDataApi("0700 000 000", "phone_number", true, "m-ana"));
    };
    const auto failure = [](FirestoreError::Code code) { return FirestoreError(code, "the commit failed in the test"); };
    struct Case {
        std::string name;
        const std::function<void()>& write;
        FirestoreError error;
        bool landed;
        QString notice;
    };
    std::vector<Case> cases = {
        {"payment, answer lost", payment, failure(FirestoreError::Code::MaybeSaved), true, kMaybeSaved},
        {"check-in, answer lost", checkIn, failure(FirestoreError::Code::MaybeSaved), true, kMaybeSaved},
        {"sessions, answer lost", sessions, failure(FirestoreError::Code::MaybeSaved), true, kMaybeSaved},
        {"removal, answer lost", removal, failure(FirestoreError::Code::MaybeSaved), true, kMaybeSaved},
        // The service's store could not be reached: the service refuses in the store's words, nothing was saved.
        {"payment, store unreachable", payment, failure(FirestoreError::Code::Unavailable), false,
         "Error / the commit failed in the test"},
        {"check-in, store unreachable", checkIn, failure(FirestoreError::Code::Unavailable), false, "Error / " + kUnreachable},
        {"sessions, store unreachable", sessions, failure(FirestoreError::Code::Unavailable), false,
         "Something went wrong / " + kUnreachable},
        {"removal, store unreachable", removal, failure(FirestoreError::Code::Unavailable), false, "Error / " + kUnreachable},
        {"profile field, answer lost", field, failure(FirestoreError::Code::MaybeSaved), true, kMaybeSaved},
        {"profile field, store unreachable", field, failure(FirestoreError::Code::Unavailable), false,
         "Error / " + kUnreachable},
    };
    for (const auto& [fault, name] : {std::pair{StoreFault::diskFull, "disk full"}, std::pair{StoreFault::readOnly, "read-only"},
                                      std::pair{StoreFault::locked, "locked"}}) {
        const QString words = storeFaultWords(fault);
        cases.push_back({std::string("payment, store ") + name, payment, storeFaultError(fault), false, "Error / " + words});
        cases.push_back({std::string("check-in, store ") + name, checkIn, storeFaultError(fault), false, "Error / " + words});
        cases.push_back({std::string("sessions, store ") + name, sessions, storeFaultError(fault), false,
                         "Something went wrong / " + words});
        cases.push_back({std::string("removal, store ") + name, removal, storeFaultError(fault), false, "Error / " + words});
        cases.push_back({std::string("profile field, store ") + name, field, storeFaultError(fault), false, "Error / " + words});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failing->heal();
        store("users/m-ana", memberDoc("m-ana", "Ana Pop", ValueArray{entryFor(kGym, 1, kToday.addDays(5), 3, "Gold")},
                                       ValueArray{1}));
        await(selected().onSetSelectedIdEvent("m-ana"));
        const ValueMap before = read("users/m-ana");
        const int failedBefore = failing->failedCommits();
        failing->failWith(c.error, c.landed);
        EXPECT_EQ(noticeOf(c.write), c.notice);
        EXPECT_EQ(failing->failedCommits(), failedBefore + 1) << "never made again on its own";
        failing->heal();
        if (!c.landed) {
            EXPECT_EQ(read("users/m-ana"), before);
        }
    }
}

// A payment whose request went out and whose answer never came may have been saved; one that never
// reached the service was not.
TEST_F(FailedWritesTest, APaymentWithoutAnAnswerTellsWhetherItWasSent) {
    QTcpServer dropping;  // reads the request and closes the connection without answering
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost, 0));
    int requests = 0;
    QObject::connect(&dropping, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = dropping.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
            if (!socket->readAll().endsWith('}')) return;
            ++requests;
            socket->abort();
            socket->deleteLater();
        });
    });
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    const struct {
        const char* name;
        QString url;
        QString notice;
    } cases[] = {
        {"dropped after sending", QStringLiteral("http://127.0.0.1:%1/pay").arg(dropping.serverPort()), kMaybeSaved},
        {"refused", QStringLiteral("http://127.0.0.1:%1/pay").arg(closedPort),
         "Error / The payment could not be recorded. " + kUnreachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paymentsAt(c.url);
        EXPECT_EQ(noticeOf([&] {
                      state().selectedDates.set({midnight(0), midnight(30)});
                      await(payGold());
                  }),
                  c.notice);
        EXPECT_FALSE(state().isUpdatingPayment.value());
    }
    EXPECT_GE(requests, 1);
    EXPECT_EQ(sales(), 0u);
}

}  // namespace
}  // namespace palvo::test
