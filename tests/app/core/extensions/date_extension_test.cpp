/*
 * Checks that getDaysUntil counts whole days of 24 hours from the current time and drops the
 * remainder on either side of it.
 */
#include <gtest/gtest.h>

#include "app/core/extensions/date_extension.h"
#include "platform/clock/clock.h"

namespace {

struct DaysCase {
    const char* name;
    qint64 offsetMs;  // from the fixed "now"
    qint64 days;
};

class GetDaysUntil : public ::testing::TestWithParam<DaysCase> {
protected:
    // The fixed clock is global and would otherwise leak into later tests.
    void TearDown() override { palvo::clock::reset(); }
};

TEST_P(GetDaysUntil, TruncatesTowardZero) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    palvo::clock::setFixed(now);
    EXPECT_EQ(DateTimeExtension::getDaysUntil(now.addMSecs(GetParam().offsetMs)), GetParam().days);
}

constexpr qint64 hour = 3'600'000;

// Rounding down would give -2 for 25 hours past and -1 for 23 hours past; truncation gives -1 and
// 0. Five milliseconds short of seven days is still 6.
INSTANTIATE_TEST_SUITE_P(Table, GetDaysUntil,
                         ::testing::Values(DaysCase{"one_second_ahead", 1000, 0}, DaysCase{"23h_ahead", 23 * hour, 0},
                                           DaysCase{"25h_ahead", 25 * hour, 1}, DaysCase{"25h_past", -25 * hour, -1},
                                           DaysCase{"23h_past", -23 * hour, 0},
                                           // Seven days from a moment taken a little before the call.
                                           DaysCase{"seven_days_less_a_moment", 7 * 24 * hour - 5, 6},
                                           DaysCase{"exactly_seven_days", 7 * 24 * hour, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
