/*
 * Drives a navigator through a route table whose middlewares may answer with another route.
 * addRoutes fills the table, and its middlewares log each consultation and read or change the
 * caller's Flags. A test therefore picks the starting flags, pushes a route, and compares the page
 * shown, the order of consultations and the flags left behind. The remaining tests cover the page
 * stack and its change signal, failing pushes and the process-wide root pointer.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/navigation/navigator.h"

using namespace palvo;

namespace {

// The console's route table with its two middlewares and flags.
struct Flags {
    // Set by the first forced redirect, which makes that redirect happen at most once per Flags
    // object.
    bool redirectedOnce = false;
    bool appLoaded = false;
    bool loggedIn = false;
};

void addRoutes(Navigator& nav, Flags& flags, QStringList& consulted) {
    // The captures refer to the caller's flags and list, not to copies, so both must stay alive
    // for as long as routes are pushed on this navigator.
    Middleware force = [&](const QString& route) -> std::optional<QString> {
        consulted << "force:" + route;
        if (flags.redirectedOnce || flags.appLoaded) return std::nullopt;
        flags.redirectedOnce = true;
        return QStringLiteral("/");
    };
    Middleware authGuard = [&](const QString& route) -> std::optional<QString> {
        consulted << "auth:" + route;
        // Only "/dashboard" is turned away when signed out; the other routes that carry this guard
        // consult it and pass.
        if (!flags.loggedIn && route == "/dashboard") return QStringLiteral("/authentication");
        return std::nullopt;
    };
    // The name is copied into the inner lambda because the factory runs later, when the outer call
    // and its parameter are gone.
    auto page = [](const QString& name) { return [name] { return new QLabel(name); }; };
    // This route has no middleware, so a redirect to it ends the chain.
    nav.addRoute("/", page("/"));
    nav.addRoute("/authentication", page("/authentication"), {force});
    nav.addRoute("/dashboard", page("/dashboard"), {force, authGuard});
    nav.addRoute("/out-of-signal", page("/out-of-signal"), {force, authGuard});
    nav.addRoute("/something-went-wrong", page("/something-went-wrong"), {force, authGuard});
    nav.addRoute("/profile", page("/profile"), {force, authGuard});
}

TEST(Navigator, RedirectChainsOfPart1103) {
    struct Case {
        const char* name;
        Flags flags;
        QString route;
        QString shown;
        QStringList consulted;
        bool redirectedOnceAfter;
    };
    // A redirect target goes through its own middlewares. With redirectedOnce set and nobody
    // signed in, "/dashboard" passes force, auth sends it to "/authentication", and force is asked
    // again there: three entries. When force itself redirects, the auth guard of the abandoned
    // route is not asked, which leaves one entry.
    const Case cases[] = {
        {"first page without redirect", {}, "/", "/", {}, false},
        {"dashboard before loading goes to / once", {}, "/dashboard", "/", {"force:/dashboard"}, true},
        {"second early attempt: only the auth guard", {true, false, false}, "/dashboard", "/authentication",
         {"force:/dashboard", "auth:/dashboard", "force:/authentication"}, true},
        {"signed out after loading", {false, true, false}, "/dashboard", "/authentication",
         {"force:/dashboard", "auth:/dashboard", "force:/authentication"}, false},
        {"profile is never guarded", {false, true, false}, "/profile", "/profile",
         {"force:/profile", "auth:/profile"}, false},
        {"signed in after loading", {false, true, true}, "/dashboard", "/dashboard",
         {"force:/dashboard", "auth:/dashboard"}, false},
    };
    for (const auto& c : cases) {
        Navigator nav;
        // Working copy, since the middlewares change the flags and the case table is const.
        Flags flags = c.flags;
        QStringList consulted;
        addRoutes(nav, flags, consulted);
        auto* page = qobject_cast<QLabel*>(nav.pushNamed(c.route));
        EXPECT_EQ(nav.currentRoute(), c.shown) << c.name;
        // Each page is a label that carries its own route, so the text shows which factory really
        // ran.
        EXPECT_EQ(page->text(), c.shown) << c.name;
        EXPECT_EQ(consulted, c.consulted) << c.name;
        EXPECT_EQ(flags.redirectedOnce, c.redirectedOnceAfter) << c.name;
    }
}

TEST(Navigator, PushKeepsThePageBeneathAndPopReturnsToIt) {
    Navigator nav;
    // Loaded and signed in, so neither middleware redirects and the stack holds exactly the routes
    // pushed.
    Flags flags{false, true, true};
    QStringList consulted;
    addRoutes(nav, flags, consulted);
    QSignalSpy changes(&nav, &Navigator::routeChanged);
    QPointer<QWidget> loading = nav.pushNamed("/");
    QPointer<QWidget> dashboard = nav.pushNamed("/dashboard");
    QPointer<QWidget> profile = nav.pushNamed("/profile");
    EXPECT_EQ(nav.routeStack(), (QStringList{"/", "/dashboard", "/profile"}));
    EXPECT_TRUE(nav.pop());
    EXPECT_EQ(nav.currentRoute(), "/dashboard");
    EXPECT_EQ(nav.currentPage(), dashboard.data());
    // The popped page is deleted later through a posted event, which has to be delivered by hand
    // because no event loop runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(profile.isNull());  // a popped page is deleted
    EXPECT_FALSE(loading.isNull());
    EXPECT_TRUE(nav.pop());
    EXPECT_FALSE(nav.pop());  // the last page stays
    EXPECT_EQ(nav.currentRoute(), "/");
    // Three pushes and two successful pops; the refused pop emits nothing.
    ASSERT_EQ(changes.size(), 5);
    EXPECT_EQ(changes.at(4).at(0).toString(), "/");
}

TEST(Navigator, UnknownRoutesAndRedirectLoopsFail) {
    Navigator nav;
    nav.addRoute("/a", [] { return new QWidget; }, {[](const QString&) { return std::optional<QString>("/b"); }});
    nav.addRoute("/b", [] { return new QWidget; }, {[](const QString&) { return std::optional<QString>("/a"); }});
    nav.addRoute("/c", [] { return new QWidget; }, {[](const QString&) { return std::optional<QString>("/nowhere"); }});
    EXPECT_THROW(nav.pushNamed("/missing"), UnknownRouteError);
    // The route itself exists, but its redirect target does not, and that fails in the same way as
    // pushing an unknown name.
    EXPECT_THROW(nav.pushNamed("/c"), UnknownRouteError);
    // "/a" leads to "/b" and back to "/a"; the loop must end in an exception rather than run on.
    EXPECT_THROW(nav.pushNamed("/a"), std::logic_error);
    // A failed push leaves no entry behind.
    EXPECT_EQ(nav.depth(), 0);
}

TEST(Navigator, RootIsProcessWide) {
    auto* nav = new Navigator;
    Navigator::setRoot(nav);
    EXPECT_EQ(Navigator::root(), nav);
    // Destroying the root navigator must also clear the global pointer, or root() would return a
    // dangling one.
    delete nav;
    EXPECT_EQ(Navigator::root(), nullptr);
}

}  // namespace
