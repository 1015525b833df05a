// The reports over a year of data: a sales month (its totals, pies, lists and day labels) and the
// access history's month and day views, each from the embedded store.
#include "platform/firestore/write_batch.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include <QApplication>
#include "bench/bench_main.h"

using namespace palvo;
using namespace palvo::test;

namespace {

const QStringList kTitles{"Standard", "Premium", "Student", "Day pass", "10 Sessions", "Morning", "Family", "Senior"};

void setUp() {
    clock::setFixed(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
    Firestore::setDefault(SqliteBackend::openInMemory());
    controllers().reset();
    injector().reset();
    registerAppLocalizations(QLocale(QStringLiteral("en_US")));
    registerDashboard();
    AdminModel admin;
    admin.user_ID = QStringLiteral("admin-1");
    admin.current_gym = QStringLiteral("Alpha");
    controllers().find<UserController>().admin.set(admin);
    GymFullModel gym;
    gym.name = QStringLiteral("Alpha");
    controllers().find<DashboardController>().state().gym.set(gym);
}

void tearDown() {
    controllers().reset();
    injector().reset();
    clock::reset();
}

// Writes in batches of 500, the most one commit takes.
class BatchWriter {
public:
    void set(const QString& path, ValueMap data) {
        batch_.set(Firestore::instance().doc(path), WriteData(std::move(data)));
        if (++pending_ == 500) flush();
    }
    void flush() {
        if (pending_ == 0) return;
        await(batch_.commit());
        batch_ = Firestore::instance().batch();
        pending_ = 0;
    }

private:
    WriteBatch batch_ = Firestore::instance().batch();
    int pending_ = 0;
};

ValueMap paymentOf(int i, const QDateTime& when) {
    return ValueMap{{"userName", "Member " + QString::number(i % 700)},
                    {"userEmail", "m" + QString::number(i % 700) + "@example.test"},
                    {"subscriptionTitle", kTitles[i % kTitles.size()]},
                    {"subscriptionPrice", QString::number(50 + (i % 20) * 7.5) + " RON"},
                    {"subscriptionSessions", i % 3 ? Value() : Value("10")},
                    {"subscriptionRestrictedHour", i % 4 ? Value() : Value("08:00-16:00")},
                    {"dateOfPayment", DateTime::fromQDateTime(when).toTimestamp()},
                    {"transactionType", i % 5 < 3 ? "Card" : "Cash"}};
}

// `perMonth` payments in each month of 2024 from `first` to `last`.
void seedPayments(int perMonth, int first = 1, int last = 12) {
    BatchWriter writer;
    for (int month = first; month <= last; ++month) {
        const QString key = QString::number(month) + "_2024";
        const QString base = "gyms/Alpha/subscription_payment_statistics/" + key;
        writer.set(base, ValueMap{{"monthKey", key}});
        const int days = QDate(2024, month, 1).daysInMonth();
        for (int i = 0; i < perMonth; ++i)
            writer.set(base + "/payments/p" + QString::number(i),
                       paymentOf(i, QDateTime(QDate(2024, month, 1 + i % days), QTime(7 + i % 13, i % 60))));
    }
    writer.flush();
}

// A month change: the month's payments read from the store, then totals, pies, the card list and
// its day labels; then the statistics page (all sales by date, the statistics pie, its days).
void salesMonth(benchmark::State& state, int perMonth, int first, int last) {
    setUp();
    seedPayments(perMonth, first, last);
    SalesController& sales = controllers().find<SalesController>();
    for (auto _ : state) {
        await(sales.onChangeMonthEvent(QStringLiteral("6_2024")));
        sales.onSwitchSubFeaturePageEvent(2);
    }
    state.counters["payments"] = double(sales.state().allSales.size());
    tearDown();
}

// A year of 10,000 payments: one month of it holds about 833.
void BM_SalesMonthOfAYearOf10000(benchmark::State& state) { salesMonth(state, 834, 1, 12); }
BENCHMARK(BM_SalesMonthOfAYearOf10000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The worst case: all 10,000 in the one month shown.
void BM_SalesMonthOf10000(benchmark::State& state) { salesMonth(state, 10000, 6, 6); }

BENCHMARK(BM_SalesMonthOf10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same without the store: the derived values of a month already read.
void BM_SalesDerivedValuesOf10000(benchmark::State& state) {
    setUp();
    QList<SubscriptionPaymentEntryModel> payments;
    for (int i = 0; i < 10000; ++i)
        payments.append(SubscriptionPaymentEntryModel::fromJson(paymentOf(i, QDateTime(QDate(2024, 6, 1 + i % 30), QTime(9, i % 60)))));
    SalesController& sales = controllers().find<SalesController>();
    sales.state().statistics.set(SubscriptionPaymentStatisticsModel::fromJsonCustom("6_2024", payments));
    for (auto _ : state) {
        sales.constructPieChartDataEvent();
        sales.onSwitchSubFeaturePageEvent(0);
        sales.onSwitchSubFeaturePageEvent(1);
        sales.onSwitchSubFeaturePageEvent(2);
    }
    tearDown();
}
BENCHMARK(BM_SalesDerivedValuesOf10000)->Unit(benchmark::kMillisecond)->Iterations(10);

// 365 day documents of 2024 with `perDay` check-ins each.
void seedCheckIns(int perDay) {
    BatchWriter writer;
    for (QDate day(2024, 1, 1); day.year() == 2024 && day.dayOfYear() <= 365; day = day.addDays(1)) {
        const QString id = TransformDateController::dayId(day);
        const QString base = "gyms/Alpha/check_in/" + id;
        writer.set(base, ValueMap{{"date_key", id}, {"numberOfAccess", perDay}});
        for (int i = 0; i < perDay; ++i) {
            const QString time = QTime(6, 0).addSecs(i * 480).toString("HH:mm");
            writer.set(base + "/gym_access_entries/e" + QString::number(i), checkIn("Member " + QString::number(i), time, time, i));
        }
    }
    writer.flush();
}

// The month view: every day document read, the year tree built, one month's days picked.
void BM_HistoryMonthViewOfAYear(benchmark::State& state) {
    setUp();
    seedCheckIns(100);
    GymAccessHistoryController& history = controllers().find<GymAccessHistoryController>();
    for (auto _ : state) {
        history.setIsFirstLoad(true);
        await(history.getGymAccessHistory());
        history.state().monthDays.assign(injector().get<GymHistoryRepository>()->stripDatesOnlyForThisMonth(
            history.state().checkInDays.value(), history.state().years.at(0).listOfMonths[5].listOfDays));
    }
    state.counters["days"] = double(history.state().checkInDays.size());
    tearDown();
}
BENCHMARK(BM_HistoryMonthViewOfAYear)->Unit(benchmark::kMillisecond)->Iterations(10);

// The day view: one day's 100 entries read in order of time in, then a name search.
void BM_HistoryDayViewOfAYear(benchmark::State& state) {
    setUp();
    seedCheckIns(100);
    GymAccessHistoryController& history = controllers().find<GymAccessHistoryController>();
    history.state().selectedDate.set(QStringLiteral("15_06_2024"));
    for (auto _ : state) {
        await(history.getGymAccessDataForDate());
        history.searchMember(QStringLiteral("ember 4"));
    }
    state.counters["entries"] = double(history.state().dateCheckIns.size());
    tearDown();
}
BENCHMARK(BM_HistoryDayViewOfAYear)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
