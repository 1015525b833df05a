/*
 * Each test gets a store of its own, reached from two sides: the console through the default
 * Firestore, and the HTTP routes of the local service by reference, so a document written by
 * store() is seen by both. Tests seed gyms and members first, then call signIn(), which publishes
 * an admin and waits until the dashboard holds the gym, and then work through the controllers.
 * Settings, controllers, overlay, log sink and clock are process-wide, so SetUp replaces them and
 * TearDown undoes most of them in an order that takes the window away before the controllers.
 */
#pragma once

// The members feature against an in-memory document store, with the local member-list service on a
// loopback port answering from that same store, a window with its overlay for notices and dialogs,
// and a fixed clock.

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/components/snack_bar/toast_widget.h"
#include "app/core/common_controllers/update_data_controller.h"
#include "platform/logging/logger.h"
#include "platform/navigation/overlay.h"
#include "services/local/member_services.h"
#include "tests/app/core/common_datasources/shared_fixtures.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"
#include "tests/services/services_fixture.h"
#include "tests/support/failing_commits.h"

#include <QWidget>

namespace palvo::test {

// The first two form the group that groupLocations() describes. kOtherGym is not in it, so it
// serves as a gym outside the group.
inline const QString kGym = QStringLiteral("Central");
inline const QString kSecondGym = QStringLiteral("Riverside");
inline const QString kOtherGym = QStringLiteral("Elsewhere");

inline ValueArray groupLocations() {
    return {ValueMap{{"name", kGym}, {"isPrincipal", true}}, ValueMap{{"name", kSecondGym}, {"isPrincipal", false}}};
}

// Midnight is taken in the local time zone, because a QDateTime built from a date and a time uses
// it.
inline Value midnightOf(const QDate& day) { return Timestamp{QDateTime(day, QTime(0, 0)).toSecsSinceEpoch(), 0}; }

// A per-gym entry as enrolment writes it, with the end of the paid period and the sessions given.
inline ValueMap entryFor(const QString& gym, std::int64_t code, const QDate& nextPayment, const Value& sessions = Value(),
                         const QString& type = QStringLiteral("Standard")) {
    // The paid period is taken as 30 days: a next payment on 2024-03-31 gives a last payment on
    // 2024-03-01. Sessions left out are stored as an empty Value, which is not the same as 0
    // sessions.
    return ValueMap{{"code", code}, {"last_payment", midnightOf(nextPayment.addDays(-30))}, {"name", gym},
                    {"gymImagePath", Value()}, {"last_check_in", midnightOf(QDate(2024, 3, 10))},
                    {"next_payment", midnightOf(nextPayment)}, {"subscriptionTypeName", type},
                    {"timeSubscriptionRestriction", Value()}, {"last_payment_check_date", midnightOf(QDate(2024, 3, 1))},
                    {"numberOfSessions", sessions}, {"payment", ValueArray{}}, {"statistics", ValueMap{}}};
}

// Every key the member reader takes.
inline ValueMap memberDoc(const QString& uid, const QString& name, ValueArray entries = {}, ValueArray gymIds = {}) {
    // The current gym is kGym as soon as there is any entry, even one for another gym. The gymIds
    // are not derived from the entries, so the caller keeps them in step, such as entries with
    // codes 1 and 2 together with {1, 2}.
    return ValueMap{{"email", uid + "@example.test"}, {"name", name}, {"user_ID", uid}, {"date_of_birth", Value()},
                    {"phone_number", "+40721000000"}, {"city", "Cluj"}, {"address", Value()},
                    {"job_description", Value()}, {"deviceToken", "device-" + uid}, {"localeCode", Value()},
                    {"date_of_registration", "2024-01-10"}, {"is_admin", false}, {"onboarded", true},
                    {"hasGDPR", true}, {"hasPersonalAgreement", Value()},
                    {"current_gym", entries.empty() ? Value() : Value(kGym)}, {"image_source", Value()},
                    {"imagePath", Value()}, {"partnerEmail", Value()}, {"childName", Value()},
                    {"gym_subscriptions", entries}, {"gymIds", gymIds}};
}

class MembersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock::setFixed(QDateTime(kToday, QTime(10, 0)));
        // commits and backend are one object under two types: tests steer failures through the
        // first while everything else sees a plain Backend.
        commits = std::make_shared<FailingCommits>(SqliteBackend::openInMemory());
        backend = commits;
        Firestore::setDefault(backend);
        const DeploymentSettings built = DeploymentSettings::load(buildDir() + "/data/deployment.json");
        const services::ServiceConfig config = services::ServiceConfig::fromSettings(built);
        services = std::make_unique<ServicesFixture>(config);
        // The routes get the backend by reference, so it has to outlive the server.
        services::addMemberRoutes(*services->server, config, *backend);
        DeploymentSettings settings = built;
        // The local address is known only once the service fixture exists, which is why the
        // settings are copied and completed after it.
        settings.setLocalBaseUrl(services->base);
        DeploymentSettings::setInstance(settings);

        controllers().reset();
        injector().reset();
        registerAppLocalizations(QLocale(QStringLiteral("en_US")));
        registerDashboard();
        controllers().lazyPut<UpdateDataController>([] { return std::make_unique<UpdateDataController>(); });
        logs.clear();
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        Logger::setSink([this](const QString& line) { logs << line; });
        window = std::make_unique<QWidget>();
        window->resize(1280, 900);
        overlay = new Overlay(window.get());
        Overlay::setRoot(overlay);
        CustomSnackBar::instance().init(window.get());
        window->show();
    }
    void TearDown() override {
        // The overlay was created on the window, so the global root is cleared while both still
        // exist.
        Overlay::setRoot(nullptr);
        window.reset();
        clock::advance(60000);  // lets the notice service finish with the window that is gone
        Logger::setSink(nullptr);
        controllers().reset();
        injector().reset();
        clock::reset();
        services.reset();
    }

    void store(const QString& path, const ValueMap& data) { await(Firestore::instance().doc(path).set(data)); }
    ValueMap read(const QString& path) { return await(Firestore::instance().doc(path).get()).data(); }
    // The document goes through GymFullModel::toJson(), which keeps its keys in line with the
    // model; an empty members array is added on top.
    void putGym(const QString& name, std::optional<std::int64_t> code, ValueArray locations = groupLocations(),
                QList<ValueMap> subscriptionTypes = {}) {
        GymFullModel gym;
        gym.name = name;
        gym.code = code;
        QList<ValueMap> list;
        for (const Value& location : locations) list << location.toMap();
        gym.locations = list;
        gym.subscriptionTypes = subscriptionTypes;
        ValueMap data = gym.toJson();
        data.set("members", ValueArray{});
        store("gyms/" + name, data);
    }
    // Signs the administrator in to `gym` with the rights given and waits for the dashboard's gym.
    void signIn(const QString& gym = kGym, ValueMap rights = {}) {
        // The entry's name must match current_gym, so it is set here over whatever the caller
        // passed. A call with {"blockStatistics": true} yields one entry with that flag and the
        // gym's name.
        rights.set("name", gym);
        AdminModel admin;
        admin.user_ID = QStringLiteral("admin-1");
        admin.current_gym = gym;
        admin.is_approved = true;
        admin.gym_subscriptions = QList<ValueMap>{rights};
        controllers().find<UserController>().admin.set(admin);
        await(controllers().find<DashboardController>().initStreams());
        // A failed assertion leaves only this helper and the test goes on, so the logs are printed
        // to explain what follows.
        ASSERT_TRUE(waitUntil([&] { return dashboardState().gym.value().name == gym; })) << logs.join("\n").toStdString();
    }
    DashboardState& dashboardState() { return controllers().find<DashboardController>().state(); }
    AllMembersController& members() { return controllers().find<AllMembersController>(); }
    SelectedMemberController& selected() { return controllers().find<SelectedMemberController>(); }
    // The notice on show ("title / message"), or the empty text.
    QString shownNotice() const {
        // qobject_cast gives null both for no toast and for a widget of another type, and both
        // read as no notice.
        auto* toast = qobject_cast<ToastWidget*>(CustomSnackBar::instance().toastService().current());
        return toast ? toast->title() + " / " + toast->message() : QString();
    }
    int errorCount() const { return int(logs.filter("[ERROR]").size()); }
    int waitingNotices() const { return CustomSnackBar::instance().toastService().waitingCount(); }
    void settle() {
        // Handling one event can post another, so a single pass may leave work behind.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    std::shared_ptr<Backend> backend;
    // Under the console and the services alike; it fails commits only when a test says so.
    std::shared_ptr<FailingCommits> commits;
    // Declared after backend, so it is also destroyed before it when the fixture goes away.
    std::unique_ptr<ServicesFixture> services;
    QStringList logs;
    std::unique_ptr<QWidget> window;
    Overlay* overlay = nullptr;
};

}  // namespace palvo::test
