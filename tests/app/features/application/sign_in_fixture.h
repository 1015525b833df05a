/*
 * Builds a complete sign-in environment in SetUp and dismantles it in TearDown. The services start
 * first, because the endpoint settings, the Auth client and the "/alt" routes need their address;
 * then the process-wide instances that app code looks up are filled: settings, store, auth,
 * controllers, root navigator and overlay. A test drives the app through these and reads the
 * outcome back through the helpers, as stored token, route, notice and log lines. The rewrite
 * hooks act only on requests that arrive under "/alt", so they have no effect until the endpoints
 * point there.
 */
#pragma once

// The sign-in path against the local services on loopback: the build's deployment settings (so the
// tokens the app holds are the ones the services check), an in-memory document store, the
// authentication client, an in-memory credential store, a window with the root navigator and the
// real route guards, and the English texts. Replies can be altered through a second address:
// `alternate` serves the same endpoints under "/alt" and lets a test rewrite the request or the answer.

#include <QApplication>
#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/components/snack_bar/toast_widget.h"
#include "app/core/cache_manager/account_secure_storage.h"
#include "app/core/common_controllers/check_auth_state_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/core/router/route_flags.h"
#include "app/core/router/route_middlewares.h"
#include "app/features/application/data/datasource/load_application_datasource.h"
#include "app/localization/app_localizations.h"
#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/logging/logger.h"
#include "platform/navigation/navigator.h"
#include "platform/navigation/overlay.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"
#include "platform/settings/deployment_settings.h"
#include "tests/app/core/cache_manager/memory_credentials.h"
#include "tests/services/services_fixture.h"
#include "tests/support/failing_commits.h"

namespace palvo {}
using namespace palvo;

namespace palvo::test {

// Builds the document SetUp stores under "admins/" for the administrator. Value() keeps a key
// present without a value, so the document has its full set of keys even where nothing is known.
inline ValueMap adminDoc(const QString& uid, const QString& email) {
    return ValueMap{{"email", email}, {"name", "Ana Pop"}, {"user_ID", uid}, {"date_of_birth", Value()},
                    {"phone_number", Value()}, {"city", Value()}, {"job_description", Value()},
                    {"deviceToken", Value()}, {"localeCode", "en"}, {"date_of_registration", "2024-03-05"},
                    {"is_admin", true}, {"onboarded", true}, {"is_approved", true}, {"isSuperAdmin", false},
                    {"current_gym", "Central"}, {"image_source", Value()}, {"imagePath", Value()},
                    {"gym_subscriptions", ValueArray{}}};
}

class SignInFixture : public ::testing::Test {
protected:
    static constexpr auto kAdminEmail = "admin@gym.test";
    static constexpr auto kAdminPassword = "correct horse";
    static constexpr auto kAdminUid = "admin-1";
    static constexpr auto kMemberEmail = "member@gym.test";
    static constexpr auto kMemberUid = "member-1";

    void SetUp() override {
        const DeploymentSettings built = DeploymentSettings::load(buildDir() + "/data/deployment.json");
        services = std::make_unique<ServicesFixture>(services::ServiceConfig::fromSettings(built));
        services->store->putAccount(kAdminUid, kAdminEmail, kAdminPassword);
        services->store->putAccount(kMemberUid, kMemberEmail, kAdminPassword);
        // The lambda copies the pointer `path`, which stays valid because it points to a string
        // literal. It reads the hooks through `this` at each request, so a test can set or replace
        // them long after the routes were added.
        for (const char* path : {"/authentication/v1/palvo/get-access-token", "/authentication/v1/palvo/authenticate-user"})
            services->server->addRoute("POST", QString("/alt") + path, [this, path](const services::HttpRequest& request) {
                services::HttpRequest forwarded = request;
                // The "/alt" prefix is dropped before the hook runs and the body is recorded.
                // Hooks and seenBodies therefore deal in the real path, and a recorded body is the
                // one after rewriteRequest.
                forwarded.path = path;
                if (rewriteRequest) rewriteRequest(forwarded);
                seenBodies[path] << forwarded.body;
                // The real handler answers first, and rewriteReply then alters a genuine reply
                // instead of inventing one.
                services::HttpReply reply = services->server->handle(forwarded);
                if (rewriteReply) rewriteReply(path, reply);
                return reply;
            });
        useEndpoints({});

        // Kept as a member as well as the default store, so a test can make commits fail while app
        // code goes on using Firestore::instance().
        commits = std::make_shared<FailingCommits>(SqliteBackend::openInMemory());
        Firestore::setDefault(commits);
        // Only the administrator gets a document here. The member account can pass the password
        // check but has nothing under "admins/".
        await(Firestore::instance().doc(QString("admins/") + kAdminUid).set(adminDoc(kAdminUid, kAdminEmail)));
        // The fixture owns the client and setInstance gets a bare pointer, which is why TearDown
        // clears the instance before it resets `auth`.
        auth = std::make_unique<Auth>(AuthSettings{services->base + "/identity", {}, built.parameter("apiKey")});
        Auth::setInstance(auth.get());

        injector().unregister<AppLocalizations>();
        registerAppLocalizations(QLocale("en_US"));
        controllers().reset();
        controllers().put<AuthenticationGuardController>(std::make_unique<AuthenticationGuardController>());
        controllers().put<UserController>(std::make_unique<UserController>());
        credentials = std::make_shared<MemoryCredentials>();
        account = std::make_shared<AccountSecureStorage>(credentials);
        loadDatasource = std::make_shared<LoadApplicationDatasource>(account);

        // These flags are static and keep their values from an earlier test in the same process,
        // so each run starts them again.
        RouteFlags::redirectedOnce = false;
        RouteFlags::appLoaded = false;
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        // The window is the parent and deletes the navigator with itself; the same holds for the
        // overlay below.
        navigator = new Navigator(window.get());
        navigator->resize(window->size());
        auto page = [] { return new QWidget; };
        auto force = [](const QString& r) { return ForceRedirectToLoadApp().redirect(r); };
        // The start route carries no guard, so the first push lands on it. The other routes list
        // the load-app redirect, and the last two list AuthGuard after it.
        navigator->addRoute("/", page);
        navigator->addRoute("/authentication", page, {force});
        navigator->addRoute("/dashboard", page, {force, [](const QString& r) { return AuthGuard().redirect(r); }});
        navigator->addRoute("/something-went-wrong", page, {force, [](const QString& r) { return AuthGuard().redirect(r); }});
        Navigator::setRoot(navigator);
        navigator->pushNamed("/");
        overlay = new Overlay(window.get());
        Overlay::setRoot(overlay);
        CustomSnackBar::instance().init(window.get());
        window->show();

        // The sink captures `this`, so it must be gone before the fixture is; TearDown removes it
        // first.
        Logger::setSink([this](const QString& line) { logs << line; });
    }

    // Global pointers are cleared before the objects behind them are destroyed, and the services
    // go last, after the client that talks to them.
    void TearDown() override {
        Logger::setSink(nullptr);
        controllers().reset();
        Auth::setInstance(nullptr);
        Navigator::setRoot(nullptr);
        Overlay::setRoot(nullptr);
        window.reset();
        auth.reset();
        services.reset();
    }

    // The deployment settings with some endpoints replaced ("${LOCAL}" stands for the services).
    void useEndpoints(const std::map<QString, QString>& replaced) {
        // Read from the file again on each call, so replacements don't add up: useEndpoints({})
        // brings back the build's own endpoints.
        DeploymentSettings built = DeploymentSettings::load(buildDir() + "/data/deployment.json");
        QJsonObject json = built.json();
        QJsonObject endpoints = json.value("endpoints").toObject();
        for (const auto& [name, value] : replaced) endpoints.insert(name, value);
        json.insert("endpoints", endpoints);
        DeploymentSettings settings = DeploymentSettings::fromJson(json);
        settings.setLocalBaseUrl(services->base);
        DeploymentSettings::setInstance(settings);
    }
    // Sends the sign-in requests through "/alt", where a test can rewrite them.
    void useAlternate() { useEndpoints({{"cloudFunctions", "${LOCAL}/alt"}}); }

    QString storedToken() const {
        const auto found = credentials->credentials.find(AccountSecureStorage::refreshTokenTarget);
        return found == credentials->credentials.end() ? QString("<none>") : found->second;
    }
    // Writes straight into the map, past AccountSecureStorage.
    void storeToken(const QString& token) { credentials->credentials[AccountSecureStorage::refreshTokenTarget] = token; }
    QString refreshTokenFor(const QString& uid) { return services->store->issueToken(services::TokenKind::Refresh, uid); }

    bool signedIn() const { return auth->currentUser().has_value(); }
    // The route on top once the queued navigation has run.
    QString settledRoute() {
        // Two rounds, because handling the first batch of events may post more.
        QApplication::processEvents();
        QApplication::processEvents();
        return navigator->currentRoute();
    }
    // Gives "title / message", or an empty string when no toast is current, since qobject_cast
    // returns null for null.
    QString shownNotice() const {
        auto* toast = qobject_cast<ToastWidget*>(CustomSnackBar::instance().toastService().current());
        return toast ? toast->title() + " / " + toast->message() : QString();
    }
    // Counts both outcomes, a response and an error. The log grows through the whole test, so
    // compare the count before and after a step.
    int exchangeAttempts() const {
        return int(logs.filter("Get access token response: ").size() + logs.filter("Error retrieving access token: ").size());
    }

    std::unique_ptr<ServicesFixture> services;
    // The console's store; it fails commits only when a test says so.
    std::shared_ptr<FailingCommits> commits;
    std::unique_ptr<Auth> auth;
    std::shared_ptr<MemoryCredentials> credentials;
    std::shared_ptr<AccountSecureStorage> account;
    std::shared_ptr<LoadApplicationDatasource> loadDatasource;
    std::unique_ptr<QWidget> window;
    Navigator* navigator = nullptr;
    Overlay* overlay = nullptr;
    QStringList logs;
    // Both hooks start empty, and an empty one is skipped, which leaves the traffic unchanged.
    std::function<void(services::HttpRequest&)> rewriteRequest;
    std::function<void(const QString& path, services::HttpReply&)> rewriteReply;
    std::map<QString, QList<QByteArray>> seenBodies;
};

// A JSON answer with some keys removed or replaced.
inline void editJsonReply(services::HttpReply& reply, const std::function<void(ValueMap&)>& edit) {
    // toMap() gives access to the map inside `body`, so the edits are in place when it is written
    // back as JSON.
    Value body = fromJson(reply.body);
    edit(body.toMap());
    reply.body = toJson(body);
}

}  // namespace palvo::test
