// The console as a client of a cloud deployment: `scripts/stack` (the database's emulator, the identity
// service's emulator and the services on the cloud back end, seeded with the demo gym) with the programs
// of this build. The sign-in road runs the real program, as a user starts it; the rest runs the whole
// console (host window, plugins, application library) in this process, so the test can watch what it
// holds while the official Node client writes beside it, as a member's device does.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "app/core/common_models/regular_user_model.h"
#include "app/features/members/data/datasource/member_check_in_writes.h"
#include "app/features/members/data/datasource/update_payment_datasource.h"
#include "app/features/members/data/repository/update_payment_repository_impl.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "platform/registry/controller_registry.h"
#include "tests/e2e/console_in_process.h"
#include "tests/support/acknowledged_writes.h"
#include "tests/support/cloud_stack.h"
#include "tests/support/node_client.h"
#include "tests/support/private_keyring_session.h"
#include "tests/support/test_support.h"

namespace palvo::test {
namespace {

auto* const stack = static_cast<CloudStack*>(::testing::AddGlobalTestEnvironment(new CloudStack));

#define SKIP_WITHOUT_STACK() \
    if (!stack->unavailableReason().isEmpty()) GTEST_SKIP() << stack->unavailableReason().toStdString()

// The stack's demo login, "adminEmail" or "adminPassword".
QString demo(const QString& key) { return DeploymentSettings::load(stack->settingsFile()).demo(key); }

// Each run prints "=== <name> exit <code>" after the program's own output.
const char kSignInRuns[] = R"sh(
run() { name=$1; shift; echo "=== $name start"; env "$@" timeout 60 "$PROGRAM" 2>&1; echo "=== $name exit $?"; }
run fresh PALVO_EXIT_ON_ROUTE=/authentication
run login PALVO_EXIT_ON_ROUTE=/dashboard PALVO_TEST_SIGN_IN="$LOGIN"
run silent PALVO_EXIT_ON_ROUTE=/dashboard
exit 0
)sh";

QStringList routesOf(const QString& all, const QString& run) {
    const int start = all.indexOf("=== " + run + " start"), end = all.indexOf("=== " + run + " exit", start);
    QStringList routes;
    for (const QString& line : all.mid(start, end - start).split('\n'))
        if (line.startsWith("route: ")) routes << line.mid(7).trimmed();
    return routes;
}

// The real program on the stack, its refresh token in a Secret Service of its own: a fresh start asks
// for the login, the login opens the dashboard, and the next start opens it without asking.
TEST(CloudStackSignIn, FreshThenSilentSignInOfTheRealProgram) {
    SKIP_WITHOUT_STACK();
    PrivateKeyringSession keyring;
    QProcessEnvironment& env = keyring.environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PALVO_PRINT_ROUTES", "1");
    env.insert("PALVO_DEPLOYMENT", stack->settingsFile());
    env.insert("PALVO_DATA_DIR", keyring.home() + "/console");
    env.insert("PROGRAM", QDir(buildDir()).filePath("palvo_web"));
    env.insert("LOGIN", demo("adminEmail") + "\t" + demo("adminPassword"));
    QProcess runs;
    runs.setProcessChannelMode(QProcess::MergedChannels);
    keyring.start(runs, kSignInRuns);
    ASSERT_TRUE(runs.waitForFinished(240000));
    const QString all = QString::fromUtf8(runs.readAll());
    ASSERT_EQ(runs.exitCode(), 0) << all.toStdString();
    EXPECT_EQ(routesOf(all, "fresh"), QStringList({"/", "/authentication"})) << all.toStdString();
    EXPECT_EQ(routesOf(all, "login"), QStringList({"/", "/authentication", "/dashboard"})) << all.toStdString();
    EXPECT_EQ(routesOf(all, "silent"), QStringList({"/", "/dashboard"})) << all.toStdString();
    for (const char* run : {"fresh", "login", "silent"}) EXPECT_TRUE(all.contains(QString("=== %1 exit 0").arg(run))) << run;
}

// The whole console in this process, signed in through its login form as the demo administrator. The
// tests below run in order, on one console, as one administrator's afternoon.
class CloudStackConsole : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!stack->unavailableReason().isEmpty()) return;
        failure() = console().start(stack->settingsFile(), demo("adminEmail"), demo("adminPassword"));
    }
    static void TearDownTestSuite() { console().stop(); }
    void SetUp() override {
        SKIP_WITHOUT_STACK();
        ASSERT_TRUE(failure().isEmpty()) << failure().toStdString();
        node = std::make_unique<NodeClient>(stack->databaseHost(), stack->projectId());
    }

    static ConsoleInProcess& console() {
        static ConsoleInProcess instance;
        return instance;
    }
    static QString& failure() {
        static QString text;
        return text;
    }
    static QString route() { return ConsoleInProcess::route(); }
    static QString gym() { return ConsoleInProcess::gym(); }
    static DashboardState& dashboard() { return ConsoleInProcess::dashboard(); }
    static int liveCount() { return ConsoleInProcess::liveCount(); }
    static QStringList todaysNames() { return ConsoleInProcess::todaysNames(); }
    // A member's device writes its check-in (in, not out yet) or its check-out.
    void deviceCheckIn(const QString& id, const QString& name, bool out = false) {
        node->ask(checkInFromDevice(gym(), id, name, out));
    }
    QJsonObject read(const QString& path) { return node->ask({"get", path}).toObject(); }

    // A member who signed up on their own device and is no member of the gym yet.
    static constexpr const char* kNewMember = "stack-new-member";
    static QString newMemberEmail() { return QString(kNewMember) + "@palvo-demo.local"; }

    std::unique_ptr<NodeClient> node;
};

TEST_F(CloudStackConsole, ACheckInFromAMembersDeviceReachesTheLiveCountAndTodaysList) {
    const int before = liveCount();
    deviceCheckIn("stack-visitor", "Stack Visitor");
    ASSERT_TRUE(waitUntil([&] { return liveCount() == before + 1; })) << liveCount() << " after " << before;
    EXPECT_TRUE(todaysNames().contains("Stack Visitor")) << todaysNames().join(", ").toStdString();

    deviceCheckIn("stack-visitor", "Stack Visitor", true);
    ASSERT_TRUE(waitUntil([&] { return liveCount() == before; })) << liveCount() << " after " << before;
}

TEST_F(CloudStackConsole, AnEnrolmentAPaymentAndAManualCheckIn) {
    // A member who signed up on their own device: shaped like the demo members, in no gym yet.
    ValueMap account = await(Firestore::instance().collection("users").limit(1).get()).docs().at(0).data();
    account.set("email", newMemberEmail());
    account.set("name", "Stack Newcomer");
    account.set("user_ID", kNewMember);
    account.set("current_gym", Value());
    account.set("gym_subscriptions", ValueArray{});
    account.set("gymIds", ValueArray{});
    await(Firestore::instance().doc(QString("users/") + kNewMember).set(account));

    // The enrolment: the member's entries for each gym of the group, the member on the gym's list.
    dashboard().emailController.setText(newMemberEmail());
    await(controllers().find<DashboardController>().addMemberEvent(newMemberEmail()));
    const QJsonArray entries = read(QString("users/") + kNewMember).value("gym_subscriptions").toArray();
    ASSERT_EQ(entries.size(), 2) << QJsonDocument(entries).toJson().toStdString();
    EXPECT_TRUE(read("gyms/" + gym()).value("members").toArray().contains(newMemberEmail()));

    // A payment through the payment-update service, which writes on the same database.
    PaymentUpdate payment;
    payment.periodEnd = QDateTime(QDate::currentDate().addDays(30), QTime(0, 0));
    payment.deviceToken = "device-stack";
    payment.gymName = gym();
    payment.period = 30;
    payment.subscriptionCode = payment.title = "Standard";
    payment.uid = kNewMember;
    payment.email = newMemberEmail();
    payment.languageCode = "en";
    payment.name = "Stack Newcomer";
    UpdatePaymentRepositoryImpl payments(std::make_shared<UpdatePaymentDatasource>());
    ASSERT_TRUE(isPaymentRecorded(await(payments.updatePayment(payment)), kNewMember));
    bool paid = false;
    for (const QJsonValue& entry : read(QString("users/") + kNewMember).value("gym_subscriptions").toArray())
        if (entry.toObject().value("name") == gym()) paid = entry.toObject().value("payment").toArray().size() == 1;
    EXPECT_TRUE(paid);

    // The manual check-in: the count and today's list follow.
    const int before = liveCount();
    RegularUserModel member;
    member.user_ID = kNewMember;
    member.name = "Stack Newcomer";
    member.email = newMemberEmail();
    ASSERT_TRUE(await(MemberCheckInWrites().callCheckInUser(member, gym())));
    ASSERT_TRUE(waitUntil([&] { return liveCount() == before + 1; }));
    EXPECT_TRUE(todaysNames().contains("Stack Newcomer"));
}

TEST_F(CloudStackConsole, ARenewedIdTokenReachesTheDatabase) {
    const QString first = await(Auth::instance().idToken());
    const QString renewed = await(Auth::instance().idToken(true));
    EXPECT_FALSE(renewed.isEmpty());
    EXPECT_NE(renewed, first);
    // The console goes on writing and hearing with the new token.
    const int before = liveCount();
    deviceCheckIn("stack-after-renewal", "After Renewal");
    ASSERT_TRUE(waitUntil([&] { return liveCount() == before + 1; }));
}

// The database goes away (the stack keeps its documents) and comes back: the out-of-signal page, then
// the dashboard again with everything there, and what was written meanwhile by a device arrives. A
// writer goes on throughout: every write the database acknowledged before it went is there after.
TEST_F(CloudStackConsole, WithoutTheDatabaseTheOutOfSignalPageThenBackWithNothingLost) {
    const int before = liveCount();
    const QStringList names = todaysNames();
    node.reset();  // its own connection would only retry meanwhile
    AcknowledgedWrites writer(Firestore::instance().backend(), "outage_writes");
    ASSERT_TRUE(waitUntil([&] { return writer.acknowledged() >= 5; }));
    stack->stopDatabase();
    ASSERT_TRUE(waitUntil([] { return route() == "/out-of-signal"; })) << route().toStdString();
    stack->startDatabase();
    ASSERT_TRUE(waitUntil([] { return route() == "/dashboard"; })) << route().toStdString();
    const int acknowledgedBack = writer.acknowledged();
    ASSERT_TRUE(waitUntil([&] { return writer.acknowledged() > acknowledgedBack; })) << "the writer never wrote again";
    writer.stop();
    const QStringList missing = writer.missing(Firestore::instance().backend());
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " of " << writer.acknowledged()
                                   << " acknowledged writes are missing: " << missing.join(", ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return liveCount() == before && todaysNames() == names; }))
        << liveCount() << " for " << before;
    node = std::make_unique<NodeClient>(stack->databaseHost(), stack->projectId());
    EXPECT_EQ(read(QString("users/") + kNewMember).value("gym_subscriptions").toArray().size(), 2);
    deviceCheckIn("stack-after-outage", "After Outage");
    ASSERT_TRUE(waitUntil([&] { return liveCount() == before + 1; }));
}

TEST_F(CloudStackConsole, SignOutEndsTheSession) {
    await(controllers().find<ProfileController>().onSignOutEvent());
    EXPECT_TRUE(waitUntil([] { return route() == "/authentication"; })) << route().toStdString();
    EXPECT_FALSE(Auth::instance().currentUser());
}

}  // namespace
}  // namespace palvo::test
