// The Sales page's logic against the embedded store with a fixed clock (14 March 2024).
#include "app/features/sales/presentation/widgets/current_month_preview_widget.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include "platform/async/async.h"

#include <qcorotimer.h>

namespace palvo::test {
namespace {

// Forwards to the store; counts the reads and holds back the months named in `slow`.
class WatchedPayments : public StoredPaymentsRepository {
public:
    // Counted before the read is forwarded, so a read that fails is counted too.
    QCoro::Task<QStringList> getMonthNames(QString gymId) override {
        ++reads;
        co_return co_await inner.getMonthNames(gymId);
    }
    // The hold runs on a real timer and not on the fixed clock. It delays only the answer; the
    // data still comes from the store unchanged.
    QCoro::Task<SubscriptionPaymentStatisticsModel> getSubscriptionStatistics(QString gymId, QString monthKey) override {
        ++reads;
        if (slow.contains(monthKey)) co_await QCoro::sleepFor(std::chrono::milliseconds(150));
        co_return co_await inner.getSubscriptionStatistics(gymId, monthKey);
    }
    StoredPaymentsDatasource inner;
    QStringList slow;
    int reads = 0;
};

// Replaces the payments repository with the watched one and keeps a pointer to it, so a test can
// slow a month down or read the counter while the controller uses the same object.
class SalesTest : public DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        // The exchange has to happen before the first call of sales(), so that the controller is
        // built with the watched repository.
        injector().unregister<StoredPaymentsRepository>();
        injector().registerSingleton<StoredPaymentsRepository>(payments);
        useGym("Alpha");
    }
    // Sets the gym in the dashboard and in the administrator together, so that the two agree. With
    // listBlock false the administrator has no gym entry at all, which is different from an entry
    // whose blockSales is false.
    void useGym(const QString& name, bool blockSales = false, bool listBlock = true) {
        GymFullModel gym;
        gym.name = name;
        dashboard().state().gym.set(gym);
        AdminModel admin;
        admin.user_ID = QStringLiteral("admin-1");
        admin.current_gym = name;
        if (listBlock) admin.gym_subscriptions = QList<ValueMap>{ValueMap{{"name", name}, {"blockSales", blockSales}}};
        controllers().find<UserController>().admin.set(admin);
    }
    // Writes the month's document and then the payment beneath it. The month needs its own
    // document because the list of months is read from monthKey; writing it again for each payment
    // changes nothing. The month key has no leading zero, as in 3_2024, and the price is text that
    // may carry a currency.
    void pay(const QString& month, const QString& id, const QString& price, const QString& kind, const QString& title,
             const QDateTime& when) {
        await(Firestore::instance().doc("gyms/Alpha/subscription_payment_statistics/" + month).set(WriteData{{"monthKey", month}}));
        await(Firestore::instance()
                  .doc("gyms/Alpha/subscription_payment_statistics/" + month + "/payments/" + id)
                  .set(ValueMap{{"userName", "Member " + id},
                                {"subscriptionTitle", title},
                                {"subscriptionPrice", price},
                                {"transactionType", kind},
                                {"dateOfPayment", DateTime::fromQDateTime(when).toTimestamp()}}));
    }
    // A month that is listed but holds no payments, which is the condition for stepping back.
    void emptyMonth(const QString& month) {
        await(Firestore::instance().doc("gyms/Alpha/subscription_payment_statistics/" + month).set(WriteData{{"monthKey", month}}));
    }
    // Looked up on each call, because one test removes the controller and goes on with a new one.
    SalesController& sales() { return controllers().find<SalesController>(); }
    SalesState& s() { return sales().state(); }
    static QDateTime march(int day, int hour = 10) { return QDateTime(QDate(2024, 3, day), QTime(hour, 0)); }

    std::shared_ptr<WatchedPayments> payments = std::make_shared<WatchedPayments>();
};

TEST_F(SalesTest, StartUpTotalsCardAndCashAndOpensTheCardList) {
    pay("3_2024", "p1", "150 RON", "Card", "Monthly", march(1));
    pay("3_2024", "p2", "150.5 RON", "Card", "Monthly", march(2));
    pay("3_2024", "p3", "49.499 RON", "Card", "Student", march(3));
    pay("3_2024", "p4", "10.004 RON", "Cash", "Day", march(4));
    pay("3_2024", "p5", "10.004 RON", "Cash", "Day", march(5));
    pay("3_2024", "p6", "99 RON", "Transfer", "Day", march(6));
    emptyMonth("12_2023");
    await(sales().onInitSalesEvent());
    EXPECT_FALSE(s().isLoading.value());
    // The newest month comes first, and it is the one opened.
    EXPECT_EQ(s().monthNames.value(), (QStringList{"3_2024", "12_2023"}));
    EXPECT_EQ(s().monthKey.value(), "3_2024");
    // 150, 150.5 and 49.499 add up to 349.999, which rounds to 35000 cents.
    EXPECT_EQ(s().cardSales.value().totalCents, 35000);
    // Rounding happens on the sum: twice 10.004 is 20.008 and gives 2001 cents, while rounding
    // each payment first would give 2000.
    EXPECT_EQ(s().cashSales.value().totalCents, 2001);
    EXPECT_EQ(s().cardSales.value().payments.size(), 3u);
    EXPECT_EQ(s().cashSales.value().payments.size(), 2u);
    EXPECT_EQ(s().subPageIndex.value(), 0);
    EXPECT_EQ(s().displayedPayments.size(), 3u);
    // Two slices for three card payments, because they are grouped by title: Monthly twice and
    // Student once, the larger first.
    ASSERT_EQ(s().cardPie.size(), 2u);
    EXPECT_EQ(s().cardPie.at(0).appearances, 2);
    // The transfer belongs to neither kind and is not counted in the statistics.
    sales().onSwitchSubFeaturePageEvent(2);
    EXPECT_EQ(s().allSales.size(), 5u);
    // One label for each day from 1 to 5 March; the transfer's day, 6 March, gets none.
    EXPECT_EQ(s().dayLabels.value().size(), 5);
}

TEST_F(SalesTest, AnEmptyMonthStepsBackOnceAcrossTheYear) {
    // January is chosen so that the step back has to change the year as well as the month.
    clock::setFixed(QDateTime(QDate(2025, 1, 10), QTime(9, 0)));
    emptyMonth("1_2025");
    emptyMonth("12_2024");
    // A payment that a second step back would reach. The test passes only if the controller stops
    // at the empty December.
    pay("11_2024", "p1", "10", "Cash", "Day", QDateTime(QDate(2024, 11, 3), QTime(9, 0)));
    await(sales().onInitSalesEvent());
    EXPECT_EQ(s().monthKey.value(), "12_2024");
    EXPECT_EQ(s().month.value(), 12);
    EXPECT_EQ(s().year.value(), 2024);
    EXPECT_TRUE(s().statistics.value().payments->isEmpty());  // no second step back
    EXPECT_TRUE(s().cardPie.empty());
    // Without card payments the cash list is opened, even when it is empty too.
    EXPECT_EQ(s().subPageIndex.value(), 1);
}

TEST_F(SalesTest, AMonthChangeFromTwoPiesToOneShowsTheFirstPageAndItsDot) {
    pay("3_2024", "p1", "10", "Card", "A", march(1));
    pay("3_2024", "p2", "10", "Cash", "B", march(2));
    pay("2_2024", "p3", "10", "Card", "A", QDateTime(QDate(2024, 2, 3), QTime(9, 0)));
    await(sales().onInitSalesEvent());
    CurrentMonthPreviewWidget preview(sales());
    preview.resize(450, 900);
    preview.show();
    // Leaves the second pie on show, a page that February does not have because it holds card
    // payments only.
    await(sales().switchPieChartPageViewEvent(1));  // the cash pie

    await(sales().onChangeMonthEvent("2_2024"));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // The index in the state and the page of the controller are separate values, and both have to
    // return to the first page.
    EXPECT_EQ(s().piePageIndex.value(), 0);
    EXPECT_EQ(s().piePageController.page.value(), 0);
    EXPECT_EQ(preview.findChildren<QWidget*>("pieDotCurrent").size(), 1) << "the one pie's dot is current";
    EXPECT_EQ(preview.findChildren<QWidget*>("pieDot").size(), 0);
}

// The counterpart of the start-up test: the card list opens only when the month has card payments.
TEST_F(SalesTest, CashOnlyMonthOpensTheCashList) {
    pay("3_2024", "p1", "10", "Cash", "Day", march(1));
    await(sales().onInitSalesEvent());
    EXPECT_EQ(s().subPageIndex.value(), 1);
    EXPECT_EQ(s().displayedPayments.size(), 1u);
}

TEST_F(SalesTest, StatisticsPieMergesCardAndCashByTitle) {
    pay("3_2024", "a1", "1", "Card", "A", march(1));
    pay("3_2024", "a2", "1", "Card", "B", march(2));
    pay("3_2024", "a3", "1", "Card", "A", march(3));
    pay("3_2024", "b1", "1", "Cash", "A", march(4));
    for (int i = 0; i < 3; ++i) pay("3_2024", QString("c%1").arg(i), "1", "Cash", "C", march(5 + i));
    await(sales().onInitSalesEvent());
    sales().onSwitchSubFeaturePageEvent(2);
    const auto& pie = s().statisticsPie.value();
    ASSERT_EQ(pie.size(), 3u);
    // A and C both have three of the seven payments, so either may come first and the two are
    // compared as a set. Each share is 3/7, or 42.857 percent, and B with one payment has 1/7, or
    // 14.286.
    EXPECT_EQ(QSet<QString>({pie[0].title, pie[1].title}), (QSet<QString>{"A", "C"}));
    EXPECT_NEAR(pie[0].percentage, 42.857, 0.001);
    EXPECT_EQ(pie[2].title, "B");
    EXPECT_NEAR(pie[2].percentage, 14.286, 0.001);
    EXPECT_EQ(s().displayedStatisticsPie.value(), pie);
    EXPECT_TRUE(pie[0].colorHex.startsWith("0XFF"));
}

TEST_F(SalesTest, DayFiltersKeepTheWholeListUntilADayIsChosen) {
    // Two payments on one day at different hours must share a label, so the three card payments
    // and the cash one give two labels.
    pay("3_2024", "p1", "1", "Card", "A", march(1, 9));
    pay("3_2024", "p2", "1", "Card", "B", march(1, 18));
    pay("3_2024", "p3", "1", "Card", "A", march(2));
    pay("3_2024", "p4", "1", "Cash", "C", march(2));
    await(sales().onInitSalesEvent());
    ASSERT_EQ(s().dayLabels.value().size(), 2);
    const QString first = s().dayLabels.value()[0], second = s().dayLabels.value()[1];
    // Turning the filter on without a chosen day hides nothing; the list shrinks to the two
    // payments of 1 March only once the day is picked.
    sales().onUpdateDropDownCheckBox(true);
    EXPECT_EQ(s().displayedPayments.size(), 3u);
    sales().onUpdateDropDownEvent(first);
    EXPECT_EQ(s().displayedPayments.size(), 2u);
    sales().onUpdateDropDownCheckBox(false);
    EXPECT_EQ(s().displayedPayments.size(), 3u);
    // Turning the filter off shows the whole list again but keeps the chosen day.
    EXPECT_EQ(s().selectedDay.value(), first);

    sales().onSwitchSubFeaturePageEvent(2);
    // Changing the page turns the filter off, so a day picked in the card list does not carry over
    // to the statistics.
    EXPECT_FALSE(s().isDayFilterOn.value());
    sales().onUpdateCheckBoxSalesStatistics(true);
    EXPECT_EQ(s().displayedStatisticsPie.value(), s().statisticsPie.value());
    sales().onTapDateInDropdown(second);
    ASSERT_EQ(s().displayedStatisticsPie.size(), 2u);
    // On 2 March there is one card payment for A and one cash payment for C, so each has half.
    EXPECT_DOUBLE_EQ(s().displayedStatisticsPie.at(0).percentage, 50.0);
    EXPECT_EQ(s().displayedPayments.size(), 2u);
    sales().onUpdateCheckBoxSalesStatistics(false);
    EXPECT_EQ(s().displayedStatisticsPie.value(), s().statisticsPie.value());
}

TEST_F(SalesTest, ABlockedAdministratorReadsNothingAndAnAbsentFlagDoesNotBlock) {
    pay("3_2024", "p1", "1", "Card", "A", march(1));
    useGym("Alpha", true);
    await(sales().onInitSalesEvent());
    EXPECT_TRUE(s().isSalesBlocked.value());
    // The block is checked before any read, not just applied to what is displayed.
    EXPECT_EQ(payments->reads, 0);
    EXPECT_FALSE(s().isLoading.value());

    // Drops the controller together with its blocked state, so the next lookup builds a new one
    // for the second half.
    controllers().remove<SalesController>();
    useGym("Alpha", false, false);
    await(sales().onInitSalesEvent());
    EXPECT_FALSE(s().isSalesBlocked.value());
    EXPECT_GT(payments->reads, 0);
}

TEST_F(SalesTest, AMonthReadOvertakenByALaterChoiceIsDropped) {
    pay("3_2024", "p1", "1", "Card", "A", march(1));
    pay("2_2024", "p2", "1", "Cash", "B", QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
    await(sales().onInitSalesEvent());
    // Set only after the start-up has finished, so the opening reads are not held back.
    payments->slow = {"2_2024"};
    // Starts the February read without waiting for it. March is then chosen and finishes first,
    // while February is still held.
    runDetached(sales().onChangeMonthEvent("2_2024"));
    await(sales().onChangeMonthEvent("3_2024"));
    // Waits longer than the 150 ms hold, so the late February answer has come in by the time the
    // state is checked.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(250)));
    EXPECT_EQ(s().monthKey.value(), "3_2024");
    EXPECT_EQ(s().statistics.value().monthKey, "3_2024");
    // February holds only cash and would have opened page 1, so page 0 shows that its answer did
    // not touch the view.
    EXPECT_EQ(s().subPageIndex.value(), 0);
}

TEST_F(SalesTest, BadDocumentsAreSkippedNotTheWholeMonth) {
    pay("3_2024", "p1", "1", "Card", "A", march(1));
    await(Firestore::instance()
              .doc("gyms/Alpha/subscription_payment_statistics/3_2024/payments/bad")
              .set(ValueMap{{"userName", 42}, {"dateOfPayment", Timestamp{1709280000, 0}}}));
    pay("3_2024", "p3", "2", "Card", "A", march(3));
    // One document without a monthKey and one whose key is not of the month_year form; neither may
    // appear in the list of months.
    await(Firestore::instance().doc("gyms/Alpha/subscription_payment_statistics/odd").set(WriteData{{"total", 3}}));
    await(Firestore::instance().doc("gyms/Alpha/subscription_payment_statistics/x").set(WriteData{{"monthKey", "March"}}));
    await(sales().onInitSalesEvent());
    EXPECT_EQ(s().monthNames.value(), QStringList{"3_2024"});
    EXPECT_EQ(s().cardSales.value().payments.size(), 2u);
    // The payments of 1 and 2 on either side of the bad document are both counted, which makes 300
    // cents.
    EXPECT_EQ(s().cardSales.value().totalCents, 300);
}

TEST_F(SalesTest, WithoutAGymNothingIsRead) {
    useGym(QString());
    StoredPaymentsDatasource datasource;
    // The datasource is asked directly as well, to show that it answers an empty gym id with empty
    // results by itself.
    EXPECT_TRUE(await(datasource.getMonthNames(QString())).isEmpty());
    const auto statistics = await(datasource.getSubscriptionStatistics(QString(), "3_2024"));
    // The payments are present and empty, not absent, so a caller can go through them without a
    // special case.
    ASSERT_TRUE(statistics.payments.has_value());
    EXPECT_TRUE(statistics.payments->isEmpty());
    await(sales().onInitSalesEvent());
    EXPECT_TRUE(s().monthNames.value().isEmpty());
    EXPECT_FALSE(s().isLoading.value());
}

}  // namespace
}  // namespace palvo::test
