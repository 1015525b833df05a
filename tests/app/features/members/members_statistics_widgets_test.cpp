// The statistics screens driven offscreen: which cards show, what a tap chooses, the chart's
// sections, the legend's words and the summary line.
#include <QApplication>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <gtest/gtest.h>

#include "app/components/buttons/palvo_presentation_button.h"
#include "app/components/cards/card_with_progress_indicator.h"
#include "app/components/charts/pie_chart_active_sub_legend_entry.h"
#include "app/components/charts/pie_chart_active_subscriptions.h"
#include "app/components/charts/pie_chart_slices.h"
#include "app/components/containers/decorated_box.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/palvo_box_decorations.h"
#include "app/features/members/presentation/widgets/statistics/active_members_statistics_view.h"
#include "app/features/members/presentation/widgets/statistics/active_subscription_info_container.h"
#include "app/features/members/presentation/widgets/statistics/members_statistics_page.h"
#include "app/features/members/presentation/widgets/statistics/statistics_member_lists.h"
#include "app/features/members/presentation/widgets/statistics/statistics_widget_for_navigation_layer.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"
#include "platform/registry/service_locator.h"
#include "tests/app/features/members/statistics_holder.h"
#include "tests/support/test_support.h"

namespace palvo::test {
namespace {

// Dates in these tests are offsets from this day, and the clock is fixed to it, so results do not
// depend on when the tests run.
const QDate kToday(2024, 5, 1);

// Builds a member from the parts that the statistics read. A missing next payment or type stays
// empty inside the subscription; the subscription itself is set either way.
MemberModel member(const QString& id, std::optional<QDate> next, std::optional<QString> type = std::nullopt,
                   std::optional<QDate> birth = std::nullopt) {
    MemberModel m;
    m.id = id;
    m.name = "Member " + id;
    m.email = id + "@example.test";
    m.date_of_birth = birth;
    m.subscription = SubscriptionMiniModel{type, next};
    return m;
}

// Several rounds, because handling one event can post another, such as a rebuild followed by a
// layout. The count is fixed so that a widget that keeps posting events cannot hang the test.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Fixes the clock and the language before a screen is built, since both decide what the cards show
// and say.
class StatisticsScreens : public ::testing::Test {
protected:
    void SetUp() override {
        clock::setFixed(QDateTime(kToday, QTime(9, 0)));
        // The legend test leaves Romanian registered, so the old entry is removed first and
        // English is put back for the next test.
        injector().unregister<AppLocalizations>();
        registerAppLocalizations(QLocale("en_US"));
    }
    // The clock is shared by the process; left fixed, it would carry this date into other tests.
    void TearDown() override { clock::reset(); }

    // Searches the whole tree below root, not just direct children. The pointers hold until the
    // screen rebuilds, so callers fetch them again after a change.
    template <class T>
    QList<T*> all(QWidget* root) {
        return root->findChildren<T*>();
    }
    // Lists the titles of the buttons first and then those of the progress cards, so the order is
    // by kind of widget and not by position on the screen.
    QStringList titles(QWidget* root) {
        QStringList out;
        for (auto* button : all<PalvoPresentationButton>(root)) out << button->title()->text();
        for (auto* card : all<CardWithProgressIndicator>(root))
            for (auto* label : card->findChildren<QLabel*>())
                if (!label->text().isEmpty()) {
                    // The first label with text is taken as the card's title; without the break,
                    // its other texts would be listed too.
                    out << label->text();
                    break;
                }
        return out;
    }
    StatisticsHolder holder;
};

TEST_F(StatisticsScreens, CardsShowOnlyWhatThereIsAndATapChoosesTheList) {
    // Member a expires in 3 days and has a birthday 19 days ahead, on 20 May; b ended 5 days ago.
    // Together they give all four cards a reason to show.
    holder.state->allMembers.assign({member("a", kToday.addDays(3), "Gold", QDate(1990, 5, 20)), member("b", kToday.addDays(-5), "Gold")});
    MembersStatisticsPage page(holder.source());
    settle();
    // Building the page loads the statistics once by itself, without a call from the test.
    EXPECT_EQ(holder.loads, 1);
    EXPECT_EQ(titles(&page), QStringList({"Upcoming birthdays", "Expiring subscriptions", "Active members", "Inactive members"}));

    // Nobody expiring and no birthdays: only the two progress cards.
    holder.state->allMembers.assign({member("c", kToday.addDays(30), "Gold", QDate(1990, 1, 1))});
    // Assigning the members does not count as a load, so the event is sent to work the statistics
    // out again. Member c is due in 30 days and was born on 1 January, which is outside both
    // lists.
    holder.loadMembersStatisticsEvent();
    settle();
    // The inactive card stays although nobody is inactive now.
    EXPECT_EQ(titles(&page), QStringList({"Active members", "Inactive members"}));

    // A tap on the inactive card chooses list 3 and hides the active members' list.
    holder.state->isActiveMembersListShown.set(true);
    // The size is asserted before cards[1] is used; that index is the inactive card, as in the
    // titles above.
    auto cards = all<CardWithProgressIndicator>(&page);
    ASSERT_EQ(cards.size(), 2);
    page.resize(450, 600);
    page.show();
    settle();
    // Showing and resizing can rebuild the cards, so they are looked up again before the click.
    cards = all<CardWithProgressIndicator>(&page);
    QTest::mouseClick(cards[1]->card(), Qt::LeftButton, {}, cards[1]->card()->rect().center());
    EXPECT_EQ(holder.state->statisticsPageIndex.value(), 3);
    EXPECT_FALSE(holder.state->isActiveMembersListShown.value());
    settle();
    // The tap changed the state, so the cards are fetched once more before the border is read.
    cards = all<CardWithProgressIndicator>(&page);
    EXPECT_EQ(cards[1]->card()->decoration().borderColor, colors::selectedBorder);
}

// Of five members without an end date, three have Gold, one Silver and one no type: shares of 3/5,
// 1/5 and 1/5, so three slices.
TEST_F(StatisticsScreens, TheChartHasOneEqualSectionPerSliceLabelledWithItsShare) {
    holder.state->allMembers.assign({member("1", std::nullopt, "Gold"), member("2", std::nullopt, "Silver"),
                              member("3", std::nullopt, "Gold"), member("4", std::nullopt),
                              member("5", std::nullopt, "Gold")});
    holder.loadMembersStatisticsEvent();
    // The chart receives a function and not a list, so it can read the current statistics whenever
    // it redraws.
    PieChartActiveSubscriptions chart([this] { return holder.state->pieChartStatistics.value(); });
    settle();
    ASSERT_EQ(chart.series()->count(), 3);
    const auto slices = chart.series()->slices();
    EXPECT_EQ(slices[0]->label(), "60.0%");
    EXPECT_EQ(slices[1]->label(), "20.0%");
    // The values are equal, so the sections have the same size and the share is told by the label
    // alone.
    for (QPieSlice* slice : slices) EXPECT_DOUBLE_EQ(slice->value(), 3.0);
    EXPECT_EQ(slices[0]->color(), sliceColor(holder.state->pieChartStatistics.at(0).colorHex));
    EXPECT_EQ(bestSellingSummary(holder.state->pieChartStatistics.value()),
              "It seems that the Gold subscription is the best-selling one during this period, accounting for 60.0% "
              "of the total active members.");
    // The prefix may be in either case, and the first two digits are the alpha: 0x80AABBCC gives
    // 0x80.
    EXPECT_EQ(sliceColor("0XFF112233"), QColor::fromRgba(0xFF112233));
    EXPECT_EQ(sliceColor("0x80AABBCC").alpha(), 0x80);

    // No active member: no slices, an empty view, and a summary that names nothing.
    holder.state->allMembers.assign({member("x", kToday.addDays(-10), "Gold")});
    // The sole member ended 10 days ago. The same chart object must empty itself, which shows that
    // it follows the state.
    holder.loadMembersStatisticsEvent();
    settle();
    EXPECT_EQ(chart.series()->count(), 0);
    ActiveMembersStatisticsView view(holder.source());
    settle();
    EXPECT_TRUE(view.findChildren<PieChartActiveSubscriptions*>().isEmpty());
    // With no slices the title is empty, which leaves two spaces in a row in the sentence.
    EXPECT_TRUE(bestSellingSummary({}).contains("the  subscription"));
    EXPECT_TRUE(bestSellingSummary({}).contains("0.0%"));
}

TEST_F(StatisticsScreens, TheLegendCountsOccurrencesInBothLanguages) {
    const struct {
        const char* locale;
        std::int64_t count;
        QString text;
    } cases[] = {{"en_US", 1, "1 occurrence"}, {"en_US", 2, "2 occurrences"}, {"ro_RO", 1, "1 apariție"}, {"ro_RO", 5, "5 apariții"}};
    for (const auto& c : cases) {
        // The language is replaced before the entry is built, so that the entry takes its words
        // from it.
        injector().unregister<AppLocalizations>();
        registerAppLocalizations(QLocale(c.locale));
        PieChartActiveSubLegendEntry entry({.title = "Gold", .numberOfAppearances = c.count, .percentage = 12.345, .colorHex = "0XFFAABBCC"});
        EXPECT_EQ(entry.countText()->text(), c.text);
        // 12.345 is cut to one decimal, with a point in Romanian as well.
        EXPECT_TRUE(entry.titleText()->text().contains("(12.3%)"));
    }
}

TEST_F(StatisticsScreens, TheListPanelFollowsTheChosenSubPage) {
    // Member a ends in 2 days, b ended 2 days ago and c ends in 20: one expiring, two active.
    holder.state->allMembers.assign({member("a", kToday.addDays(2), "Gold"), member("b", kToday.addDays(-2), "Gold"),
                              member("c", kToday.addDays(20), "Silver")});
    StatisticsWidgetForNavigationLayer widget(holder.source());
    settle();
    // Sub-page 1 is the expiring list, where a is the one row.
    holder.state->statisticsPageIndex.set(1);
    settle();
    auto lists = widget.listPanel()->findChildren<StatisticsMemberList*>();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_NE(qobject_cast<ExpiringSubscriptionCardsWidget*>(lists[0]), nullptr);
    EXPECT_EQ(lists[0]->rowCount(), 1);
    // The second panel does not exist until its flag is set.
    EXPECT_EQ(widget.activeMembersPanel(), nullptr);

    // Sub-page 2 puts the chart in the list panel, while the flag opens the active members beside
    // it.
    holder.state->statisticsPageIndex.set(2);
    holder.state->isActiveMembersListShown.set(true);
    settle();
    EXPECT_FALSE(widget.listPanel()->findChildren<PieChartActiveSubscriptions*>().isEmpty());
    ASSERT_NE(widget.activeMembersPanel(), nullptr);
    auto active = widget.activeMembersPanel()->findChildren<ActiveMembersListWidget*>();
    ASSERT_EQ(active.size(), 1);
    // The rows are a and c; b has ended and is left out.
    EXPECT_EQ(active[0]->rowCount(), 2);
}

}  // namespace
}  // namespace palvo::test
