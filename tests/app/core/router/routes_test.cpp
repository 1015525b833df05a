/*
 * Runs the app's route table against a navigator and checks which page a route name ends on. The
 * outcome depends on three shared things: the static RouteFlags, the signed-in user held by
 * AuthenticationGuardController, and the connectivity events that OutOfSignalController reacts to.
 * SetUp puts all of them in a known state before the table is installed, and each test then
 * changes one or two and calls resolve or pushNamed. Resolving can itself change the flags, so the
 * order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include "app/core/common_controllers/check_auth_state_controller.h"
#include "app/core/common_controllers/out_of_signal_controller.h"
#include "app/core/router/route_flags.h"
#include "app/core/router/routes.h"
#include "app/features/application/domain/load_application_repository.h"
#include "app/features/application/presentation/controller/load_application_controller.h"
#include "app/features/application/presentation/pages/load_application_page.h"
#include "app/localization/app_localizations.h"
#include "platform/auth/auth.h"
#include "platform/connectivity/connectivity.h"
#include "platform/navigation/navigator.h"
#include "platform/registry/controller_registry.h"
#include "tests/services/services_fixture.h"

namespace {

// The real route table with its real middlewares, flags and sign-in state.
class Routes : public ::testing::Test {
protected:
    // The flags are static and outlive a test, so they are cleared here. The authentication client
    // and the connectivity source go in before the controllers are registered, so that a
    // controller built at any later point finds them.
    void SetUp() override {
        RouteFlags::redirectedOnce = false;
        RouteFlags::appLoaded = false;
        palvo::Auth::setInstance(&auth);
        palvo::setConnectivity(&connectivity);
        palvo::controllers().reset();
        palvo::controllers().put<AuthenticationGuardController>(
            [] { return std::make_unique<AuthenticationGuardController>(); });
        palvo::controllers().put<OutOfSignalController>([] { return std::make_unique<OutOfSignalController>(); },
                                                         true);
        PalvoRoutes::install(navigator);
    }
    // Goes backwards through SetUp: the controllers are dropped while the client and the
    // connectivity source they may use are still installed. The two global pointers are then
    // cleared because they point at members of this fixture, which are about to be destroyed.
    void TearDown() override {
        palvo::controllers().reset();
        palvo::setConnectivity(nullptr);
        palvo::Auth::setInstance(nullptr);
    }
    // Sets the guard's user directly, so a test can be signed in without any identity service.
    void signIn() { AuthenticationGuardController::instance().user.set(palvo::AuthUser{"uid-1", "a@b.c"}); }

    // The tests don't sign in through this client: signIn bypasses it, and the one test with a
    // real sign-in brings its own.
    palvo::Auth auth{palvo::AuthSettings{"http://127.0.0.1:9", {}, "key"}};
    palvo::ManualConnectivity connectivity;
    palvo::Navigator navigator;
};

// The list comparison is ordered, so a new route has to be added here at its exact position. The
// loop then checks that install gave the navigator each of those names.
TEST_F(Routes, TableHasTheSixRoutesInOrder) {
    EXPECT_EQ(PalvoRoutes::names(), QStringList({"/", "/authentication", "/dashboard", "/out-of-signal",
                                                 "/something-went-wrong", "/profile"}));
    for (const auto& name : PalvoRoutes::names()) EXPECT_TRUE(navigator.hasRoute(name)) << name.toStdString();
}

// The loading screen's outside world, never asked: the page is built, not shown.
class IdleLoading : public LoadApplicationRepository {
public:
    QCoro::Task<palvo::AdminModel> loadUsersState() override { co_return palvo::AdminModel(); }
    QCoro::Task<palvo::ConfigFileModel> getConfigFile() override {
        co_return palvo::ConfigFileModel::fromJson(palvo::ConfigFileModel::defaultJson());
    }
};

TEST_F(Routes, TheFirstRouteBuildsTheLoadingScreenItself) {
    // The controller has to be registered before the push, because the page is built during it.
    palvo::controllers().put<LoadApplicationController>(std::make_unique<LoadApplicationController>(
        std::make_shared<LoadApplicationState>(), std::make_shared<IdleLoading>()));
    navigator.pushNamed("/");
    // qobject_cast gives null for a page of another class, and the message then names the class
    // that was built instead.
    EXPECT_NE(qobject_cast<LoadApplicationPage*>(navigator.currentPage()), nullptr)
        << navigator.currentPage()->metaObject()->className();
}

// A page whose header went missing or was renamed must break the build, never leave its route on a
// stand-in page: the table includes every page's header plainly, with no fallback.
TEST_F(Routes, EveryPagesHeaderIsIncludedWithoutAFallback) {
    // Reads the source of the table as plain text. Opening it is asserted, since the two checks
    // for absent text would pass on an empty string.
    QFile table(palvo::test::sourceDir() + "/app/core/router/routes.cpp");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(table.readAll());
    EXPECT_FALSE(source.contains("__has_include")) << "a route may build a stand-in page";
    // With the multiline option "^" matches at the start of each line, so this finds #if, #ifdef
    // and #ifndef, also when indented or written as "# if".
    EXPECT_FALSE(source.contains(QRegularExpression("^\\s*#\\s*if", QRegularExpression::MultilineOption)))
        << "a page's route depends on a condition";
    for (const char* header : {"load_application_page.h", "authentication_view.h", "dashboard_navigator_layer.h",
                               "out_of_signal_page.h", "something_went_wrong_page.h", "profile_page.h"}) {
        // The slash right before the header name makes the whole file name count: a path ending in
        // "/old_profile_page.h" doesn't satisfy "profile_page.h". Escaping keeps the dot literal.
        const QRegularExpression include("^#include \"[^\"]*/" + QRegularExpression::escape(header) + "\"$",
                                         QRegularExpression::MultilineOption);
        EXPECT_TRUE(source.contains(include)) << header;
    }
}

// Asking for "/" must not use up the single redirect, which a later early request still needs.
TEST_F(Routes, FirstPageNeedsNoRedirect) {
    EXPECT_EQ(navigator.resolve("/"), "/");
    EXPECT_FALSE(RouteFlags::redirectedOnce);
}

// Starts from SetUp's state, with both flags false and nobody signed in. The first resolve sets
// redirectedOnce as a side effect, which is why the same call gives a different answer the second
// time.
TEST_F(Routes, EarlyDashboardGoesToLoadingOnceThenToSignIn) {
    EXPECT_EQ(navigator.resolve("/dashboard"), "/");
    EXPECT_TRUE(RouteFlags::redirectedOnce);
    // A second early attempt is no longer sent to "/", but the guard still stops a signed-out user.
    EXPECT_EQ(navigator.resolve("/dashboard"), "/authentication");
}

TEST_F(Routes, GuardStopsOnlyTheDashboard) {
    // With the app marked as loaded the redirect to "/" is out of the way, so a changed route can
    // only come from the guard.
    RouteFlags::appLoaded = true;
    struct Case {
        const char* route;
        const char* signedOut;
        const char* signedIn;
    };
    const Case cases[] = {{"/dashboard", "/authentication", "/dashboard"},
                          {"/profile", "/profile", "/profile"},
                          {"/out-of-signal", "/out-of-signal", "/out-of-signal"},
                          {"/something-went-wrong", "/something-went-wrong", "/something-went-wrong"},
                          {"/authentication", "/authentication", "/authentication"}};
    for (const auto& c : cases) EXPECT_EQ(navigator.resolve(c.route), c.signedOut) << c.route;
    // The same navigator and cases are used again, so the sign-in is the only difference between
    // the two rounds.
    signIn();
    for (const auto& c : cases) EXPECT_EQ(navigator.resolve(c.route), c.signedIn) << c.route;
}

// No page is shown and no flag is set by hand: the event alone has to set appLoaded. "/profile"
// then resolves to itself instead of being sent to the loading screen.
TEST_F(Routes, ConnectivityEventMarksTheAppLoaded) {
    connectivity.set({palvo::ConnectivityKind::Wifi});
    EXPECT_TRUE(RouteFlags::appLoaded);
    EXPECT_EQ(navigator.resolve("/profile"), "/profile");
}

// Losing the connection covers the console with the out-of-signal page; its return uncovers the page
// the administrator was on, without any action of theirs.
TEST_F(Routes, OutOfSignalPageCoversTheConsoleWhileTheConnectionIsLost) {
    // OutOfSignalController is built without a navigator, so the one under test is made the root
    // for it to reach.
    palvo::Navigator::setRoot(&navigator);
    palvo::registerAppLocalizations(QLocale("en_US"));
    RouteFlags::appLoaded = true;
    // A page that needs no controllers stands for the one the administrator was on.
    navigator.pushNamed("/something-went-wrong");

    connectivity.set({palvo::ConnectivityKind::None});
    EXPECT_EQ(navigator.routeStack(), QStringList({"/something-went-wrong", "/out-of-signal"}));
    // A repeated loss must not push a second copy, because the return of the connection takes only
    // one page off.
    connectivity.set({palvo::ConnectivityKind::None});
    EXPECT_EQ(navigator.depth(), 2) << "shown once";

    connectivity.set({palvo::ConnectivityKind::Ethernet});
    EXPECT_EQ(navigator.routeStack(), QStringList({"/something-went-wrong"}));
    // Going from Ethernet to Wifi is no return from a loss. A pop here would take away the
    // administrator's own page.
    connectivity.set({palvo::ConnectivityKind::Wifi});
    EXPECT_EQ(navigator.routeStack(), QStringList({"/something-went-wrong"})) << "a change of kind moves nothing";
    // The root pointer must not outlive the navigator, which belongs to the fixture.
    palvo::Navigator::setRoot(nullptr);
}

TEST_F(Routes, SignInStateFollowsTheAuthenticationClient) {
    // A real sign-in and sign-out of the authentication client against the local identity service.
    palvo::test::ServicesFixture services;
    services.store->putAccount("uid-1", "a@b.c", "pw");
    palvo::Auth live(palvo::AuthSettings{services.base + "/identity", {}, "api-key"});
    // The new client is installed before the guard is registered again, so that the new guard
    // follows this client and not the fixture's.
    palvo::Auth::setInstance(&live);
    palvo::controllers().reset();
    palvo::controllers().put<AuthenticationGuardController>([] { return std::make_unique<AuthenticationGuardController>(); });
    // No connectivity event is sent in this test. Without the flag the first resolve would answer
    // "/" instead of reaching the guard.
    RouteFlags::appLoaded = true;
    EXPECT_FALSE(AuthenticationGuardController::instance().isLoggedIn());
    EXPECT_EQ(navigator.resolve("/dashboard"), "/authentication");

    // signIn isn't used here: the guard has to learn of the user from the client itself, and of
    // the sign-out below in the same way.
    palvo::test::await(live.signInWithCustomToken(services.store->issueToken(palvo::services::TokenKind::Custom, "uid-1", 60)));
    EXPECT_TRUE(AuthenticationGuardController::instance().isLoggedIn());
    EXPECT_EQ(navigator.resolve("/dashboard"), "/dashboard");

    palvo::test::await(live.signOut());
    EXPECT_FALSE(AuthenticationGuardController::instance().isLoggedIn());
    EXPECT_EQ(navigator.resolve("/dashboard"), "/authentication");
    // The live client is a local and is destroyed before TearDown runs. The guard is dropped first
    // and the fixture's client put back, so nothing global still refers to it.
    palvo::controllers().reset();
    palvo::Auth::setInstance(&auth);
}

}  // namespace
