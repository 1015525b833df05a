/*
 * Checks the models behind invoices, the member list, subscription payments and the pie chart.
 * Maps are read with fromJson, where absent keys leave fields empty and values of the wrong kind
 * throw ModelReadError. Several results are then written with toJson and read again, which must
 * give an equal model.
 */
#include "app/core/common_models/invoice_model.h"
#include "app/core/common_models/member.h"
#include "app/core/common_models/model_read_error.h"
#include "app/core/common_models/pie_chart_statistics_model.h"
#include "app/core/common_models/subscription_payment_statistics.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace palvo;

namespace {

TEST(InvoiceModel, ReadsLenientlyAndWritesTimestamps) {
    const auto invoice = InvoiceModel::fromJson(ValueMap{{"clientName", "Mara"}, {"gymCode", 3.0}});
    EXPECT_FALSE(invoice.date.has_value());
    // A whole real number is accepted for this integer field.
    EXPECT_EQ(invoice.gymCode, 3);
    // Nine keys are written although two were read; empty fields appear as null.
    EXPECT_EQ(invoice.toJson().keys().size(), 9);
    EXPECT_TRUE(invoice.toJson().find("date")->isNull());
    EXPECT_THROW(InvoiceModel::fromJson(ValueMap{{"price", 100}}), ModelReadError);
    EXPECT_THROW(InvoiceModel::fromJson(ValueMap{{"date", "2024-03-05"}}), ModelReadError);
}

TEST(MemberModel, SubscriptionAndDatesOfTheMemberList) {
    struct Case { Value dateOfBirth; std::optional<QDate> expected; };
    // Month 13 of 1990 rolls over to January 1991. Text that is no ISO date gives an empty field
    // without an error, and a time with a zone is dropped so that only the date stays.
    const Case cases[] = {{"1990-13-01", QDate(1991, 1, 1)}, {"01.01.1990", std::nullopt}, {Value(), std::nullopt},
                          {"1990-05-17T00:00:00.000Z", QDate(1990, 5, 17)}};
    for (const Case& c : cases) {
        const auto member = MemberModel::fromJson(ValueMap{{"date_of_birth", c.dateOfBirth}, {"subscription", Value()}});
        EXPECT_EQ(member.date_of_birth, c.expected);
        EXPECT_FALSE(member.subscription.has_value());
    }
    const auto member = MemberModel::fromJson(ValueMap{
        {"id", "u1"}, {"subscription", ValueMap{{"subscriptionTypeName", "Monthly"}, {"next_payment", "2024-04-01"}}}});
    EXPECT_EQ(member.subscription->next_payment, QDate(2024, 4, 1));
    // The date is written back as plain text without a time, which the reader accepts again in the
    // round trip below.
    EXPECT_EQ(member.toJson().find("subscription")->toMap().find("next_payment")->toString(), "2024-04-01");
    EXPECT_EQ(MemberModel::fromJson(member.toJson()), member);
    EXPECT_EQ(member.toString(),
              "MemberModel(id: u1, name: null, email: null, date_of_birth: null, "
              "subscription: SubscriptionMiniModel(subscriptionTypeName: Monthly, next_payment: 2024-04-01))");
    EXPECT_THROW(MemberModel::fromJson(ValueMap{{"subscription", "Monthly"}}), ModelReadError);
    // Unreadable text is tolerated, but a value that is not text at all throws.
    EXPECT_THROW(MemberModel::fromJson(ValueMap{{"date_of_birth", 19900101}}), ModelReadError);
}

TEST(SubscriptionPaymentStatistics, EntriesAndMonths) {
    EXPECT_THROW(SubscriptionPaymentEntryModel::fromJson(ValueMap{{"subscriptionPrice", 100}}), ModelReadError);
    const auto entry = SubscriptionPaymentEntryModel::fromJson(
        ValueMap{{"subscriptionTitle", "Monthly"}, {"dateOfPayment", Timestamp{1709629620, 0}}, {"transactionType", "Card"}});
    // The absent subscriptionPrice must survive the round trip as an empty field.
    EXPECT_EQ(SubscriptionPaymentEntryModel::fromJson(entry.toJson()), entry);

    const auto empty = SubscriptionPaymentStatisticsModel::fromJsonCustom("3_2024", {});
    // An empty list of payments is still a value: the field is set, and it is written as an empty
    // array, not null.
    ASSERT_TRUE(empty.payments.has_value());
    EXPECT_TRUE(empty.payments->isEmpty());
    EXPECT_TRUE(empty.toJson().find("payments")->toArray().empty());
    const auto month = SubscriptionPaymentStatisticsModel::fromJsonCustom("3_2024", {entry});
    // Both have the same first argument, so the difference must come from the payments.
    EXPECT_NE(month, empty);
    EXPECT_EQ(month, SubscriptionPaymentStatisticsModel::fromJsonCustom("3_2024", {entry}));
}

TEST(PieChartStatisticsModel, ValueSemantics) {
    const PieChartStatisticsModel a{"Monthly", 3, 37.5, "0XFFAABBCC"}, b{"Monthly", 3, 37.5, "0XFFAABBCC"};
    std::unordered_set<PieChartStatisticsModel> set{a, b};
    // The set merges a and b only if their hashes and their equality agree.
    EXPECT_EQ(set.size(), 1u);
    EXPECT_EQ(a.toString(), "PieChartStatisticsModel(title: Monthly, numberOfAppearances: 3, percentage: 37.5, colorHex: 0XFFAABBCC)");
    EXPECT_EQ(a.toJson().find("numberOfAppearances")->toInt(), 3);
}

}  // namespace
