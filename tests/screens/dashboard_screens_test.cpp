// The dashboard with the demo gym, rendered in both languages.
#include "app/core/common_models/admin_model.h"
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "services/local/demo_seeder.h"
#include "services/local/service_store.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"
#include "tests/screens/screen_render.h"

#include <QTemporaryDir>

using namespace palvo;
using namespace palvo::test;

class DashboardScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QDateTime now(QDate(2024, 3, 14), QTime(18, 30));
        clock::setFixed(now);
        auto backend = SqliteBackend::openInMemory();
        store = std::make_unique<services::ServiceStore>(dir.path());
        ASSERT_TRUE(services::seedDemo(*backend, *store, "http://127.0.0.1:9/storage", "bucket", "admin@demo.test", "pw", now));
        Firestore::setDefault(backend);
        controllers().reset();
        injector().reset();
        useLanguage(GetParam());
        QLocale::setDefault(QLocale(lang()));  // the machine's locale orders the pretty date
        registerDashboard();
        const auto admins = await(Firestore::instance().collection("admins").get());
        ASSERT_FALSE(admins.empty());
        controllers().find<UserController>().admin.set(AdminModel::fromDocument(admins.docs()[0].data(), admins.docs()[0].path()));
    }
    void TearDown() override {
        QLocale::setDefault(previousLocale);
        controllers().reset();
        injector().reset();
        clock::reset();
    }
    QString lang() const { return QString::fromLatin1(GetParam()); }

    const QLocale previousLocale;
    QTemporaryDir dir;
    std::unique_ptr<services::ServiceStore> store;
};

TEST_P(DashboardScreens, DemoGymDashboard) {
    auto* layer = new DashboardNavigatorLayer();
    auto& state = controllers().find<DashboardController>().state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && state.gym.value().name.has_value(); }));
    EXPECT_GT(controllers().find<LogisticsController>().state().todayCheckIns.size(), 0u);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // queued redraws of the last snapshot
    QImage image = renderScreen(layer, "dashboard", lang(), {1280, 720});

    EXPECT_FALSE(image.isNull());
}

TEST_P(DashboardScreens, AccessHistoryPanelAndNarrowWindow) {
    await(controllers().find<DashboardController>().changeDetailsSelection(3));
    auto* layer = new DashboardNavigatorLayer();
    auto& state = controllers().find<DashboardController>().state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value(); }));
    renderScreen(layer, "dashboard_history_panel", lang(), {1280, 720});
    renderScreen(new DashboardNavigatorLayer(), "dashboard_narrow", lang(), {900, 600});
}

TEST_P(DashboardScreens, DashboardAtTheWidthsItSupports) {
    auto& state = controllers().find<DashboardController>().state();
    for (const int width : {1024, 1152, 1920}) {
        auto* layer = new DashboardNavigatorLayer();
        ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && state.gym.value().name.has_value(); }));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        renderScreen(layer, QString("dashboard_w%1").arg(width), lang(), {width, width == 1920 ? 1080 : 720});
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DashboardScreens, ::testing::Values("en", "ro"));
