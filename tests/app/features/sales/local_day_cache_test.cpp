// The quarter-hour shortcut gives the same local day as a full conversion, across clock changes of
// whole, half and quarter hours.
#include "app/features/sales/domain/local_day_cache.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Walks through the leap year 2024 in six time zones and compares the cached local day with the
// fully converted one at each step. The zone is the test parameter: SetUp puts it into TZ and
// calls tzset so that the C library takes it up, and TearDown restores the earlier value. One
// cache serves the whole walk, so a stale entry would show at the next clock change.
class LocalDayCacheInZone : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        previous_ = qgetenv("TZ");
        qputenv("TZ", GetParam());
        tzset();
    }
    void TearDown() override {
        if (previous_.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", previous_);
        tzset();
    }
    QByteArray previous_;
};

TEST_P(LocalDayCacheInZone, AgreesWithTheFullConversionEveryFiveMinutesOfAYear) {
    LocalDayCache cache;
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
    // If the system did not know the zone, the walk would run in UTC and prove nothing about clock
    // changes.
    if (QByteArray(GetParam()) != "UTC") {
        ASSERT_NE(QDateTime::fromMSecsSinceEpoch(start / 1000).offsetFromUtc(), 0) << "zone not in use";
    }
    int checked = 0;
    // Steps of 307 seconds drift against the quarter hours, so the instants fall at varying places
    // within them. The 366 days give 103005 steps.
    for (qint64 micros = start; micros < start + 366LL * 86'400'000'000; micros += 5LL * 60'000'000 + 7'000'000) {
        const auto instant = palvo::DateTime::fromMicroseconds(micros);
        ASSERT_TRUE(instant);
        ASSERT_EQ(cache.dayOf(*instant), instant->date()) << instant->toIso8601().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 100000);
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalDayCacheInZone,
                         ::testing::Values("Europe/Bucharest", "America/Santiago", "Australia/Lord_Howe", "Asia/Kathmandu",
                                           "Pacific/Chatham", "UTC"));

}  // namespace
