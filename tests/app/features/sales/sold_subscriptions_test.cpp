// Totals and pie slices of a month's payments: exact decimal sums rounded once, slices by title.
#include "app/features/sales/data/datasource/sold_subscriptions_datasource.h"
#include "app/features/sales/domain/sale_amount.h"

#include <gtest/gtest.h>

#include <limits>

using palvo::SubscriptionPaymentEntryModel;

namespace {

// Price, kind and title can each be absent, which is not the same input as an empty text. The
// title is absent unless a test gives one.
SubscriptionPaymentEntryModel payment(std::optional<QString> price, std::optional<QString> kind, std::optional<QString> title = std::nullopt) {
    SubscriptionPaymentEntryModel p;
    p.subscriptionPrice = std::move(price);
    p.transactionType = std::move(kind);
    p.subscriptionTitle = std::move(title);
    return p;
}

std::vector<SubscriptionPaymentEntryModel> cards(const QStringList& prices) {
    std::vector<SubscriptionPaymentEntryModel> list;
    for (const QString& price : prices) list.push_back(payment(price, "Card"));
    return list;
}

// One row of the table below: the prices as stored, the sum expected in whole cents, and the text
// that centsText makes of that sum.
struct TotalCase {
    QStringList prices;
    std::int64_t cents;
    const char* text;
};

class CardTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(CardTotal, IsTheExactSumRoundedOnce) {
    // Each price becomes a card payment, so the kind filter lets all of them through and only the
    // summing is under test.
    const SalesOfAKind sales = SoldSubscriptionsDatasource::instance().calculatePaymentsByTransactionType(cards(GetParam().prices), "Card");
    EXPECT_EQ(sales.totalCents, GetParam().cents);
    EXPECT_EQ(centsText(sales.totalCents), GetParam().text);
    EXPECT_EQ(sales.payments.size(), std::size_t(GetParam().prices.size()));
}

// Cents are rounded after the whole sum is made. The text keeps at least one decimal and drops a
// second one that is zero: 35000 gives "350.0", 9950 gives "99.5", 2001 gives "20.01" and no
// payments at all give "0.0".
INSTANTIATE_TEST_SUITE_P(
    Prices, CardTotal,
    ::testing::Values(TotalCase{{"150 RON", "150.5 RON", "49.499 RON"}, 35000, "350.0"},  // 349.999
                      TotalCase{{"10.004", "10.004"}, 2001, "20.01"},                     // 20.008, not 20.00 per price
                      TotalCase{{"99.5"}, 9950, "99.5"},
                      TotalCase{{"0.1", "0.2"}, 30, "0.3"},                               // 0.30000000000000004 in binary
                      TotalCase{{"0.005"}, 1, "0.01"},                                    // halves away from zero
                      TotalCase{{"-0.005"}, -1, "-0.01"},
                      TotalCase{{"1.115", "1.11"}, 223, "2.23"},                          // 2.225, below it in binary
                      TotalCase{{".5 RON", "007"}, 750, "7.5"},
                      TotalCase{{}, 0, "0.0"}));

TEST(CardTotalWithBadPrices, LeavesThePriceOutAndKeepsThePayment) {
    // A price that is no number cannot be summed; the page must still load, so it is left out.
    const auto list = cards({"150,50 RON", "", "RON 20", "1e3", "12.5.1", "100 RON", "1" + QString(40, '0')});
    // A decimal comma, an empty text, the unit in front, an exponent, two points and a number of
    // 41 digits are all left out of the sum. Only "100 RON" counts, as 10000 cents, but all seven
    // payments stay in the list.
    const SalesOfAKind sales = SoldSubscriptionsDatasource::instance().calculatePaymentsByTransactionType(list, "Card");
    EXPECT_EQ(sales.totalCents, 10000);
    EXPECT_EQ(sales.payments.size(), list.size());
    // An absent price is treated like an unreadable one: the 5 beside it still counts, as 500
    // cents.
    std::vector<SubscriptionPaymentEntryModel> absent{payment(std::nullopt, "Card"), payment("5", "Card")};
    EXPECT_EQ(SoldSubscriptionsDatasource::instance().calculatePaymentsByTransactionType(absent, "Card").totalCents, 500);
}

TEST(CardTotalWithHugePrices, NeverOverflowsIntoAGarbageFigure) {
    // 10^17 RON is 10^19 cents, past what 64 bits hold; so is a sum of prices that each fit.
    const struct {
        // Printed with a failed check, since the cases share one loop.
        const char* what;
        QStringList prices;
        std::int64_t cents;
    } cases[] = {{"one price too large", {"100000000000000000 RON", "100 RON"}, 10000},
                 {"too large negative", {"-100000000000000000", "5"}, 500},
                 {"a sum too large", {"90000000000000000", "90000000000000000", "1"}, 9000000000000000100},
                 {"the largest that fits", {"92233720368547758.07"}, std::numeric_limits<std::int64_t>::max()}};
    for (const auto& c : cases) {
        // Whatever would push the sum past the limit is left out, and later prices still count. In
        // the third case 9·10^18 cents fit, a second such price would make 1.8·10^19 and is
        // skipped, and the last 1 RON adds 100, giving 9000000000000000100.
        const SalesOfAKind sales = SoldSubscriptionsDatasource::instance().calculatePaymentsByTransactionType(cards(c.prices), "Card");
        EXPECT_EQ(sales.totalCents, c.cents) << c.what;
        // None of the expected sums is negative, so a wrapped 64-bit sum that came out below zero
        // is caught here by its sign.
        EXPECT_GE(sales.totalCents, 0) << c.what;
    }
    // One cent past the largest 64-bit value: the text still parses, and it is toCents that yields
    // nothing. The negative range reaches one cent further, so the same figure with a minus sign
    // fits exactly.
    EXPECT_FALSE(toCents(*parseSaleAmount(u"92233720368547758.08")));
    EXPECT_EQ(toCents(*parseSaleAmount(u"-92233720368547758.08")), std::numeric_limits<std::int64_t>::min());
}

TEST(SalesOfAKind, KeepsOnlyTheExactKindInOrder) {
    // The prices are powers of two, so a total tells which payments went into it: 1700 cents can
    // only be 1 + 16, the two exact "Card" entries. The lower case "card" and the absent kind
    // belong to neither total.
    std::vector<SubscriptionPaymentEntryModel> list{payment("1", "Card", "a"), payment("2", "Cash", "b"), payment("4", "card", "c"),
                                                    payment("8", std::nullopt, "d"), payment("16", "Card", "e")};
    const auto& sold = SoldSubscriptionsDatasource::instance();
    const SalesOfAKind card = sold.calculatePaymentsByTransactionType(list, "Card");
    ASSERT_EQ(card.payments.size(), 2u);
    EXPECT_EQ(card.payments[0].subscriptionTitle, "a");
    EXPECT_EQ(card.payments[1].subscriptionTitle, "e");
    EXPECT_EQ(card.totalCents, 1700);
    EXPECT_EQ(sold.calculatePaymentsByTransactionType(list, "Cash").totalCents, 200);
}

TEST(PieSlices, CountTitlesInOrderOfFirstAppearance) {
    const auto& sold = SoldSubscriptionsDatasource::instance();
    std::vector<SubscriptionPaymentEntryModel> list{payment("1", "Card", "A"), payment("1", "Cash", "C"), payment("1", "Card", "B"),
                                                    payment("1", "Card", "A"), payment("1", "Card"), payment("1", "Card", "")};
    const auto card = sold.calculatePaymentsBySubscriptionTypeForPieChart(list, QString("Card"));
    ASSERT_EQ(card.size(), 3u);
    EXPECT_EQ(card[0].subscriptionName, "A");
    EXPECT_EQ(card[0].appearances, 2);
    EXPECT_EQ(card[1].subscriptionName, "B");
    EXPECT_EQ(card[2].subscriptionName, "");  // absent and empty titles are one slice
    EXPECT_EQ(card[2].appearances, 2);
    // Without a kind, payments of every kind are counted. C was paid in cash and comes second in
    // the list, so it now stands between A and B.
    const auto all = sold.calculatePaymentsBySubscriptionTypeForPieChart(list);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].subscriptionName, "C");
    // A kind that nobody paid with gives an empty list, not a slice with a zero count.
    EXPECT_TRUE(sold.calculatePaymentsBySubscriptionTypeForPieChart(list, QString("Other")).empty());
}

TEST(PieSlices, EachColourIsLightOpaqueAndDrawnAfresh) {
    QSet<QRgb> seen;
    for (int i = 0; i < 50; ++i) {
        const QColor colour = randomSliceColor();
        EXPECT_EQ(colour.alpha(), 255);
        // Each channel lies between 150 and 255, which keeps the slices light.
        for (int channel : {colour.red(), colour.green(), colour.blue()}) {
            EXPECT_GE(channel, 150);
            EXPECT_LE(channel, 255);
        }
        seen.insert(colour.rgba());
    }
    // A generator seeded alike for every slice would give one colour over and over.
    EXPECT_GT(seen.size(), 40);
}

}  // namespace
