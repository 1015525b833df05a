// A gym of 10,000 members: the member list fetched from the local member-list service, decoded and
// shown on the Members page; one keystroke of the name search with that list on screen.
#include "app/components/text_fields/regular_text_field.h"
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"
#include "app/features/members/presentation/widgets/list_of_members_widget.h"
#include "app/features/members/presentation/widgets/members_widget_for_navigation_layer.h"
#include "app/features/members/data/datasource/get_members_datasource.h"
#include "services/local/local_deployment.h"
#include "services/local/member_services.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include "bench/bench_main.h"

#include <thread>

using namespace palvo;
using namespace palvo::test;

namespace {

constexpr int kMembers = 10000;
const QString kGymName = QStringLiteral("Central");

// The gym's store file as the console finds it at start: written beforehand, by another thread, so
// that writing it leaves nothing in the heap of the thread under measure.
void writeGym(const QString& path) {
    GymFullModel gym;
    gym.name = kGymName;
    gym.code = 1;
    gym.locations = QList<ValueMap>{ValueMap{{"name", kGymName}, {"isPrincipal", true}}};
    std::vector<Write> writes{Write{Write::Kind::Set, "gyms/" + kGymName, WriteData(gym.toJson())}};
    const QStringList first = {"Ana", "Ioana", "Mihai", "Andrei", "Elena", "Bogdan", "Maria", "Radu"};
    const QStringList last = {"Pop", "Marin", "Ionescu", "Dumitru", "Stan", "Toma", "Rusu", "Munteanu"};
    for (int i = 0; i < kMembers; ++i) {
        const QString uid = QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0'));
        const ValueMap entry{{"code", 1}, {"name", kGymName}, {"subscriptionTypeName", "Standard"},
                             {"next_payment", Timestamp{QDateTime(kToday.addDays(i % 60 - 20), QTime()).toSecsSinceEpoch(), 0}}};
        writes.push_back(Write{Write::Kind::Set, "users/" + uid,
                               WriteData(ValueMap{{"email", uid + "@example.test"},
                                                  {"name", first[i % 8] + " " + last[(i / 8) % 8] + " " + QString::number(i)},
                                                  {"user_ID", uid},
                                                  {"date_of_birth", Timestamp{631152000 + i * 86400LL, 0}},
                                                  {"gym_subscriptions", ValueArray{entry}},
                                                  {"gymIds", ValueArray{1}}})});
    }
    SqliteBackend::open(path)->commit(writes);
}

// The local deployment over that file (the member-list service on its own thread, as in the console)
// and the Members page of a signed-in administrator.
struct TenThousandMembers {
    TenThousandMembers() {
        clock::setFixed(QDateTime(kToday, QTime(10, 0)));
        std::thread(writeGym, dir.filePath("firestore.sqlite")).join();
        deployment = std::make_unique<services::LocalDeployment>(
            DeploymentSettings::load(QCoreApplication::applicationDirPath() + "/../data/deployment.json"), dir.path());
        backend = deployment->documents();
        DeploymentSettings::setInstance(deployment->settings());
        Firestore::setDefault(backend);

        controllers().reset();
        injector().reset();
        registerAppLocalizations(QLocale(QStringLiteral("en_US")));
        registerDashboard();
        AdminModel admin;
        admin.user_ID = QStringLiteral("admin-1");
        admin.current_gym = kGymName;
        admin.is_approved = true;
        controllers().find<UserController>().admin.set(admin);
        await(controllers().find<DashboardController>().initStreams());
        waitUntil([] { return controllers().find<DashboardController>().state().gym.value().code.has_value(); });

        window.resize(1600, 1000);
        page = new MembersNavigationLayerPage(&window);
        page->setGeometry(0, 0, 1600, 1000);
        window.show();
        waitUntil([this] { return page->membersWidget() && list()->view()->model()->rowCount() == kMembers; }, 60000);
    }
    ~TenThousandMembers() {
        delete page;
        controllers().reset();
        injector().reset();
        clock::reset();
    }
    ListOfMembersWidget* list() const { return page->membersWidget()->list(); }
    AllMembersController& members() const { return controllers().find<AllMembersController>(); }

    QTemporaryDir dir;
    std::unique_ptr<services::LocalDeployment> deployment;
    std::shared_ptr<Backend> backend;
    QWidget window;
    MembersNavigationLayerPage* page = nullptr;
};

// From the request to the list painted on the page.
void BM_FetchDecodeAndShow10000(benchmark::State& state) {
    TenThousandMembers gym;
    for (auto _ : state) {
        await(gym.members().getMembersForGymEvent());
        waitUntil([&] { return gym.page->membersWidget() && gym.list()->view()->model()->rowCount() == kMembers; });
        gym.list()->view()->viewport()->repaint();
    }
}
BENCHMARK(BM_FetchDecodeAndShow10000)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

// Parts of the fetch, to see where its time goes.
services::HttpRequest listRequest() {
    services::HttpRequest request;
    request.method = "GET";
    request.query = QUrlQuery("gymCode=1");
    request.headers.insert("authorization", "Bearer " + services::ServiceConfig::fromSettings(DeploymentSettings::instance())
                                                            .getMembersToken.toUtf8());
    return request;
}

// The member-list service's answer alone (it runs beside the console in the local deployment).
void BM_ServiceAnswer10000(benchmark::State& state) {
    TenThousandMembers gym;
    const services::HttpRequest request = listRequest();
    const services::ServiceConfig config = services::ServiceConfig::fromSettings(DeploymentSettings::instance());
    for (auto _ : state) benchmark::DoNotOptimize(services::getMembers(request, config, *gym.backend));
}
BENCHMARK(BM_ServiceAnswer10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The console's decoding of that answer alone.
void BM_Decode10000(benchmark::State& state) {
    TenThousandMembers gym;
    const QByteArray body =
        services::getMembers(listRequest(), services::ServiceConfig::fromSettings(DeploymentSettings::instance()), *gym.backend).body;
    for (auto _ : state) benchmark::DoNotOptimize(GetMembersDatasource::readMembers(body));
}
BENCHMARK(BM_Decode10000)->Unit(benchmark::kMillisecond)->Iterations(5);


// One key typed into the search field (alternately a letter and its deletion), to the list repainted.
void BM_SearchKeystrokeWith10000OnScreen(benchmark::State& state) {
    TenThousandMembers gym;
    QLineEdit* field = gym.list()->searchField()->findChild<QLineEdit*>();
    field->setFocus();
    bool typed = false;
    for (auto _ : state) {
        QTest::keyClick(field, typed ? Qt::Key_Backspace : Qt::Key_A);
        typed = !typed;
        gym.list()->view()->viewport()->repaint();
    }
}
BENCHMARK(BM_SearchKeystrokeWith10000OnScreen)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QApplication>(argc, argv); }
