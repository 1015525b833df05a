// The Sales screens drawn offscreen: what the pies, the preview panel and the lists show.
#include "app/features/sales/presentation/pages/sales_navigation_layer.h"
#include "app/features/sales/presentation/widgets/current_month_preview_widget.h"
#include "app/features/sales/presentation/widgets/list_of_sold_subscriptions_view.h"
#include "app/features/sales/presentation/widgets/pie_chart_sales_history.h"
#include "app/features/sales/presentation/widgets/sales_statistics_widget.h"
#include "app/components/charts/pie_chart_active_sub_legend_entry.h"
#include "app/components/charts/pie_chart_active_subscriptions.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedWidget>

namespace palvo::test {
namespace {

// The search goes through children at every depth and takes hidden labels too, so the tests below
// ask whether a text occurs or how often, not where it stands.
QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// An absent hour or session count (nullopt) and a stored empty text are different inputs here, and
// the list test passes both. The date lies in March 2024 to agree with the "3_2024" month that
// show() files the payments under.
SubscriptionPaymentEntryModel payment(const QString& kind, const QString& title, std::optional<QString> hours = std::nullopt,
                                      std::optional<QString> sessions = std::nullopt) {
    SubscriptionPaymentEntryModel p;
    p.userName = "Ana";
    p.subscriptionTitle = title;
    p.subscriptionPrice = "150 RON";
    p.transactionType = kind;
    p.subscriptionRestrictedHour = std::move(hours);
    p.subscriptionSessions = std::move(sessions);
    p.dateOfPayment = DateTime::fromQDateTime(QDateTime(QDate(2024, 3, 2), QTime(10, 0)));
    return p;
}

class SalesWidgetsTest : public DashboardTest {
protected:
    // Looked up again at every call instead of being kept in a member, so that a test sees the
    // controller registered now, even after a page visit has replaced it.
    SalesController& sales() { return controllers().find<SalesController>(); }
    // Prepares the controller before a widget is built on it. The order matters: the payments go
    // in first, the pie data is built from them, and only then can cardPie tell which page to
    // open. With a card payment that is page 0, and without one page 1, so an empty month also
    // asks for page 1.
    void show(const QList<SubscriptionPaymentEntryModel>& payments) {
        sales().state().statistics.set(SubscriptionPaymentStatisticsModel::fromJsonCustom("3_2024", payments));
        sales().constructPieChartDataEvent();
        sales().onSwitchSubFeaturePageEvent(sales().state().cardPie.empty() ? 1 : 0);
    }
    // One pass is not enough when handling an event posts another, as layouts and deferred updates
    // do, so the queue is run several times.
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

// Without a cash payment page 1 must not be built at all, which is why its absence is checked by
// looking for the widget and not by its visibility.
TEST_F(SalesWidgetsTest, ACardOnlyMonthShowsCardAndStatisticsWithOnePieAndOneDot) {
    show({payment("Card", "A"), payment("Card", "B")});
    CurrentMonthPreviewWidget preview(sales());
    preview.resize(450, 900);
    settle();
    EXPECT_NE(preview.findChild<QWidget*>("salesSubPage0"), nullptr);
    EXPECT_EQ(preview.findChild<QWidget*>("salesSubPage1"), nullptr);
    EXPECT_NE(preview.findChild<QWidget*>("salesSubPage2"), nullptr);
    EXPECT_EQ(preview.findChildren<PieChartSalesHistory*>().size(), 1);
    // The dot of the pie on show has a name of its own, so one pie gives one "pieDotCurrent" and
    // no "pieDot". Two pies give one of each.
    EXPECT_EQ(preview.findChildren<QWidget*>("pieDotCurrent").size(), 1);
    EXPECT_EQ(preview.findChildren<QWidget*>("pieDot").size(), 0);
}

TEST_F(SalesWidgetsTest, BothKindsGiveTwoDotsAndTheSecondShowsTheCashPie) {
    show({payment("Card", "A"), payment("Cash", "B")});
    CurrentMonthPreviewWidget preview(sales());
    preview.resize(450, 900);
    preview.show();
    settle();
    EXPECT_EQ(preview.findChildren<QWidget*>("pieDot").size(), 1);
    // The switch has to finish before the index is read, and the passes after it let the stacked
    // view catch up with the state.
    await(sales().switchPieChartPageViewEvent(1));
    settle();
    EXPECT_EQ(sales().state().piePageIndex.value(), 1);
    const auto* view = preview.findChild<QStackedWidget*>("salesPieView");
    // Stops the test here if the view is missing, since the next lines dereference it.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_TRUE(labelTexts(*view->currentWidget()).contains("Total of sales cash"));
}

TEST_F(SalesWidgetsTest, AMonthWithoutPaymentsShowsOnlyStatisticsWithZero) {
    // No payments leave cardPie empty, so show() asks for page 1. That page must still not appear,
    // nor any pie view, because there is no cash to draw either.
    show({});
    CurrentMonthPreviewWidget preview(sales());
    settle();
    EXPECT_EQ(preview.findChild<QWidget*>("salesSubPage0"), nullptr);
    EXPECT_EQ(preview.findChild<QWidget*>("salesSubPage1"), nullptr);
    EXPECT_NE(preview.findChild<QWidget*>("salesSubPage2"), nullptr);
    EXPECT_EQ(preview.findChild<QWidget*>("salesPieView"), nullptr);
}

TEST_F(SalesWidgetsTest, ListRowsShowAccessAndSessionsAsStored) {
    // The three rows cover the ways a value can be missing. A has an empty hour and no sessions, B
    // has both, C has no hour and empty sessions. That gives "Full time" for A and C, "Limited
    // access" for B, and one sessions line, from B alone.
    show({payment("Card", "A", QString()), payment("Card", "B", QString("08:00-16:00"), QString("10")),
          payment("Card", "C", std::nullopt, QString())});
    ListOfSoldSubscriptionsView list(sales());
    list.resize(700, 2000);
    settle();
    const QStringList texts = labelTexts(list);
    EXPECT_EQ(texts.count("Full time"), 2);  // "" and an absent hour alike
    EXPECT_EQ(texts.count("Limited access"), 1);
    EXPECT_TRUE(texts.contains("08:00-16:00"));
    EXPECT_EQ(texts.count("Number of sessions"), 1);
}

TEST_F(SalesWidgetsTest, EveryTitleGetsAnEqualSharePieLabelledWithItsCount) {
    // The counts 9 and 1 are far apart on purpose: a pie drawn by count would give 0.9 and 0.1,
    // while this one must give each title 0.5 and tell the count in the label. The total is passed
    // in cents, so 35000 reads "350.0 RON".
    PieChartSalesHistory pie({{"Monthly", 9, QColor(200, 180, 160)}, {"Day", 1, std::nullopt}}, "Card", 35000);
    const QList<QPieSlice*> sections = pie.series()->slices();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_DOUBLE_EQ(sections[0]->percentage(), 0.5);
    EXPECT_EQ(sections[0]->label(), "9");
    EXPECT_EQ(sections[1]->label(), "1");
    EXPECT_EQ(sections[1]->color(), QColor::fromRgba(0xFFD12026));  // a slice without a colour
    // Touching a slice swaps its count for its title and pulls it out. Index -1 means no slice is
    // touched and must bring the count back.
    pie.setTouchedIndex(0);
    EXPECT_EQ(sections[0]->label(), "Monthly");
    EXPECT_TRUE(sections[0]->isExploded());
    pie.setTouchedIndex(-1);
    EXPECT_EQ(sections[0]->label(), "9");
    EXPECT_TRUE(labelTexts(pie).contains("Total of sales card"));
    EXPECT_TRUE(labelTexts(pie).contains("350.0 RON"));
    PieChartSalesHistory cash({}, "Cash", 2001);
    EXPECT_TRUE(labelTexts(cash).contains("Total of sales cash"));
    EXPECT_TRUE(labelTexts(cash).contains("20.01 RON"));
}

TEST_F(SalesWidgetsTest, TheStatisticsDrawTheSharedPieWithItsLegendAndFollowTheDayFilter) {
    show({payment("Card", "Gold"), payment("Cash", "Gold"), payment("Card", "Silver")});
    // show() has just opened page 0 because there are card payments, so the statistics page has to
    // be chosen after it.
    sales().onSwitchSubFeaturePageEvent(2);
    SalesStatisticsWidget statistics(sales());
    statistics.resize(600, 900);
    statistics.show();
    settle();
    auto* pie = statistics.findChild<PieChartActiveSubscriptions*>();
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->series()->count(), 2);
    // Card and cash are counted together by title: Gold twice and Silver once, so the first slice
    // is 2 of 3, or 66.7%.
    EXPECT_EQ(pie->series()->slices()[0]->label(), "66.7%");
    EXPECT_EQ(statistics.findChildren<PieChartActiveSubLegendEntry*>().size(), 2);
    EXPECT_TRUE(labelTexts(statistics).contains("Chart details"));

    // The list the page draws from is emptied directly. The chart found above must stay the same
    // object and lose its slices, as its pointer is used again below, and the legend entries must
    // go with them.
    sales().state().displayedStatisticsPie.assign({});
    settle();
    EXPECT_EQ(pie->series()->count(), 0);
    EXPECT_TRUE(statistics.findChildren<PieChartActiveSubLegendEntry*>().empty());
}

TEST_F(SalesWidgetsTest, EachVisitOfThePageStartsWithANewController) {
    QStackedWidget view;
    await(dashboard().changePageView(2));
    view.addWidget(new SalesNavigationLayer);
    view.show();
    // isPrepared stands first so that sales() is not asked for a controller before one is
    // registered.
    ASSERT_TRUE(waitUntil([&] { return controllers().isPrepared<SalesController>() && !sales().state().isLoading.value(); }));
    // The controller may be deleted when a later visit replaces it. QPointer then turns null
    // instead of dangling.
    QPointer<SalesController> first(&sales());
    // Serves as a mark on this controller: the last check expects the new one not to carry it.
    sales().state().subPageIndex.set(2);
    // Hiding and showing (the window, the dashboard's gates) is no new visit.
    view.hide();
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(&sales(), first.data());
    // The dashboard moving away and back is one.
    await(dashboard().changePageView(2));
    await(dashboard().changePageView(0));
    // Leaving the page keeps the old controller. It is replaced on the return, not on the way out.
    EXPECT_EQ(&sales(), first.data());
    await(dashboard().changePageView(2));
    // Waits for both halves of the exchange: the old controller deleted or closed, and the new one
    // done loading.
    ASSERT_TRUE(waitUntil([&] { return (first.isNull() || first->isClosed()) && !sales().state().isLoading.value(); }));
    EXPECT_NE(&sales(), first.data());
    EXPECT_NE(sales().state().subPageIndex.value(), 2);
}

}  // namespace
}  // namespace palvo::test
