// The live count: a check-in written to the store until the count changes, and one re-evaluation
// of a day with 1,000 check-ins.
#include "app/features/dashboard/data/datasource/dashboard_datasource.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include <QApplication>
#include "bench/bench_main.h"

using namespace palvo;
using namespace palvo::test;

namespace {

QuerySnapshot dayOf(int count) {
    std::vector<DocumentSnapshot> docs;
    for (int i = 0; i < count; ++i) {
        const QString time = QTime(6, 0).addSecs(i * 50).toString("HH:mm");
        docs.emplace_back("gyms/g/check_in/14_03_2024/gym_access_entries/e" + QString::number(i),
                          checkIn("Member " + QString::number(i), time, i % 3 ? QString() : time, i));
    }
    return QuerySnapshot(std::move(docs), {});
}

void BM_CountOneDayOf1000(benchmark::State& state) {
    clock::setFixed(QDateTime(kToday, QTime(18, 0)));
    const QuerySnapshot day = dayOf(1000);
    DashboardDatasource datasource;
    for (auto _ : state) benchmark::DoNotOptimize(datasource.loadActiveMembersData(day));
    clock::reset();
}
BENCHMARK(BM_CountOneDayOf1000)->Unit(benchmark::kMicrosecond);

// The whole combined event: the count and today's list rebuilt from the same snapshot.
void BM_ReevaluateOneDayOf1000(benchmark::State& state) {
    clock::setFixed(QDateTime(kToday, QTime(18, 0)));
    const QuerySnapshot day = dayOf(1000);
    DashboardDatasource datasource;
    LogisticsController logistics(std::make_shared<LogisticsState>());
    for (auto _ : state) {
        logistics.updateListOfToday(day);
        benchmark::DoNotOptimize(datasource.loadActiveMembersData(day));
    }
    clock::reset();
}
BENCHMARK(BM_ReevaluateOneDayOf1000)->Unit(benchmark::kMicrosecond);

// From the write of a check-in to the new count in the state (the screen's binding redraws on the
// next turn of the event loop).
void BM_CheckInToCount(benchmark::State& state) {
    clock::setFixed(QDateTime(kToday, QTime(9, 0)));
    Firestore::setDefault(SqliteBackend::openInMemory());
    controllers().reset();
    injector().reset();
    registerAppLocalizations(QLocale(QStringLiteral("en_US")));
    registerDashboard();
    AdminModel admin;
    admin.user_ID = QStringLiteral("admin-1");
    admin.current_gym = QStringLiteral("Alpha");
    controllers().find<UserController>().admin.set(admin);
    auto& dashboard = controllers().find<DashboardController>();
    await(dashboard.initStreams());
    clock::advance(10000);
    int n = 0;
    for (auto _ : state) {
        ++n;
        await(Firestore::instance()
                  .doc("gyms/Alpha/check_in/" + kDayId + "/gym_access_entries/m" + QString::number(n))
                  .set(checkIn("M" + QString::number(n), "09:00", {}, n)));
        waitUntil([&] { return dashboard.state().activeMembers.value() == n; }, 10000);
    }
    controllers().reset();
    injector().reset();
    clock::reset();
}
BENCHMARK(BM_CheckInToCount)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
