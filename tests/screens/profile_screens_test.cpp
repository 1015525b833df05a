// The profile with the demo administrator (two gyms), its log-out question and the member
// statistics of the demo gym with the pie chart, rendered in both languages.
#include "app/components/dialogs/standard_dialog/palvo_standard_dialog.h"
#include "app/core/cache_manager/account_secure_storage.h"
#include "app/core/common_models/admin_model.h"
#include "app/features/members/presentation/widgets/statistics/statistics_widget_for_navigation_layer.h"
#include "app/features/profile/data/datasource/profile_datasource.h"
#include "app/features/profile/data/repository/profile_repository_impl.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/features/profile/presentation/pages/profile_body_page.h"
#include "app/features/profile/presentation/pages/profile_page.h"
#include "app/features/profile/presentation/widgets/select_gym_column.h"
#include "platform/navigation/overlay.h"
#include "platform/value/json_codec.h"
#include "services/local/demo_data.h"
#include "services/local/demo_seeder.h"
#include "services/local/member_services.h"
#include "services/local/service_store.h"
#include "tests/app/core/cache_manager/memory_credentials.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"
#include "tests/app/features/members/statistics_holder.h"
#include "tests/screens/screen_render.h"

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace palvo;
using namespace palvo::test;

// Each test gets its own in-memory database filled with the demo data, a clock that stands still
// and freshly registered controllers, with an administrator of several gyms signed in. The tests
// then build a page straight from that state.
class ProfileScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The clock is fixed before anything is seeded or built, and the seeder gets the same
        // moment, so the demo data and the pages agree on what today is. TearDown releases it for
        // the tests that follow.
        clock::setFixed(now);
        backend = SqliteBackend::openInMemory();
        store = std::make_unique<services::ServiceStore>(dir.path());
        ASSERT_TRUE(services::seedDemo(*backend, *store, "http://127.0.0.1:9/storage", "bucket", {"admin@demo.test", "pw"}, {}, now));
        // Has to precede every use of Firestore::instance(), here and in the controllers, so that
        // they read the seeded database.
        Firestore::setDefault(backend);
        // Drops whatever an earlier test registered, so that registerDashboard() starts from empty
        // registries.
        controllers().reset();
        injector().reset();
        useLanguage(GetParam());
        QLocale::setDefault(QLocale(lang()));
        registerDashboard();
        controllers().lazyPut<ProfileController>([] {
            return std::make_unique<ProfileController>(
                std::make_shared<ProfileState>(), std::make_shared<ProfileRepositoryImpl>(std::make_shared<ProfileDatasource>(nullptr)),
                std::make_shared<AccountSecureStorage>(std::make_shared<MemoryCredentials>()));
        });
        const auto admins = await(Firestore::instance().collection("admins").get());
        ASSERT_FALSE(admins.empty());
        for (const auto& doc : admins.docs()) {
            const AdminModel admin = AdminModel::fromDocument(doc.data(), doc.path());
            // The optional list is tested before its size is read. An administrator with one gym
            // is passed over, one with two is taken, and if several qualify the last one read
            // stays.
            if (admin.gym_subscriptions && admin.gym_subscriptions->size() > 1) controllers().find<UserController>().admin.set(admin);
        }
        // Stops the test here if no administrator was set, instead of letting each page fail in
        // its own way.
        ASSERT_TRUE(controllers().find<UserController>().admin.value().user_ID.has_value());
    }
    void TearDown() override {
        QLocale::setDefault(previousLocale);
        controllers().reset();
        injector().reset();
        clock::reset();
    }
    QString lang() const { return QString::fromLatin1(GetParam()); }

    // The demo gym's members as the member-list service answers for them.
    std::vector<MemberModel> demoMembers() {
        // The service function is called directly, without a server. The token in the
        // configuration and the one after "Bearer" are the same string and have to be changed
        // together.
        services::ServiceConfig config;
        config.getMembersToken = "members-token";
        services::HttpRequest request;
        request.method = "GET";
        request.headers.insert("authorization", "Bearer members-token");
        // The gym's code is read from the seeded document and not written here, so the request
        // keeps matching if the demo data gets another code.
        const DocumentSnapshot gym = await(Firestore::instance().doc("gyms/" + services::kDemoPrincipalGym).get());
        request.query.addQueryItem("gymCode", QString::number(gym.data().find("code")->toInt()));
        const services::HttpReply reply = services::getMembers(request, config, *backend);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        // After a failure the parsing below still runs.
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        std::vector<MemberModel> members;
        const Value body = fromJson(reply.body);
        for (const Value& m : body.toMap().find("members")->toArray()) members.push_back(MemberModel::fromJson(m.toMap()));
        return members;
    }

    const QDateTime now{QDate(2024, 3, 14), QTime(18, 30)};
    // A default-constructed QLocale takes the default locale of that moment. The fixture is
    // constructed before SetUp changes the default, so this holds the one to restore.
    const QLocale previousLocale;
    // Declared before `store`, so it is destroyed after it and the directory still exists while
    // the store closes.
    QTemporaryDir dir;
    std::shared_ptr<SqliteBackend> backend;
    std::unique_ptr<services::ServiceStore> store;
};

TEST_P(ProfileScreens, ProfileWithTheGymSelectorOpen) {
    auto* page = new ProfilePage();
    page->body()->gymSelector()->header()->click();
    // Handling one event can post another, so a single pass might leave the opened selector half
    // laid out.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // The page has not been shown yet, so isVisible() would be false here; isVisibleTo() asks
    // whether the rows would appear once the page does.
    EXPECT_TRUE(page->body()->gymSelector()->rows()->isVisibleTo(page));
    renderScreen(page, "profile", lang());
}

TEST_P(ProfileScreens, ProfileWorksInTheSmallestWindow) {
    QWidget window;
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(new ProfilePage(&window));
    window.resize(800, 600);
    window.show();
    settleScreen();
    // A layout does not let its window become smaller than the minimum size of its contents. A
    // page that needs 850 pixels across would widen the window and fail here, before its faults
    // are even looked at.
    EXPECT_EQ(window.size(), QSize(800, 600));
    const QStringList faults = screenFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_P(ProfileScreens, LogOutQuestion) {
    auto* host = new QWidget;
    auto* fill = new QVBoxLayout(host);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* page = new ProfilePage(host);
    fill->addWidget(page);
    auto* overlay = new Overlay(host);
    // The root is shared by the whole process: it is set before the question opens and cleared at
    // the end, so that no later test reaches an overlay of this host.
    Overlay::setRoot(overlay);
    page->body()->openLogOutConfirmation();
    EXPECT_EQ(overlay->openCount(), 1);
    renderScreen(host, "profile_log_out", lang());
    Overlay::setRoot(nullptr);
}

TEST_P(ProfileScreens, DemoGymStatistics) {
    StatisticsHolder holder;
    holder.state->allMembers.assign(demoMembers());
    ASSERT_GT(holder.state->allMembers.size(), 0u);
    // The page and the list are chosen before the widget is built, so its first build already
    // shows them, and the pie sections are expected to be filled by the time the constructor
    // returns.
    holder.state->statisticsPageIndex.set(2);
    holder.state->isActiveMembersListShown.set(true);
    auto* widget = new StatisticsWidgetForNavigationLayer(holder.source());
    EXPECT_FALSE(holder.state->pieChartStatistics.empty());
    // The chart draws its sections in over 150 ms.
    widget->resize(1600, 1000);
    widget->show();
    // 400 ms leaves 250 ms to spare after the 150 ms of the drawing.
    QTest::qWait(400);
    renderScreen(widget, "members_statistics", lang());

    // A second holder, whose page index and list flag stay at their initial values, so nothing
    // chosen for the pie chart carries over into this picture.
    StatisticsHolder birthdays;
    birthdays.state->allMembers.assign(demoMembers());
    renderScreen(new StatisticsWidgetForNavigationLayer(birthdays.source()), "members_statistics_birthdays", lang());
}

INSTANTIATE_TEST_SUITE_P(Languages, ProfileScreens, ::testing::Values("en", "ro"));
