// The dashboard on a store file that another process writes to, as a door device does: the demo
// gym is shown, a second process adds a check-in, and the count and today's list follow.
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include "app/components/common_custom_widgts/elided_label.h"

#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_models/admin_model.h"
#include "app/features/dashboard/presentation/pages/dashboard_navigator_layer.h"
#include "platform/value/json_codec.h"
#include "services/local/demo_seeder.h"
#include "services/local/service_store.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

namespace palvo::test {
namespace {

// Does its own setup instead of deriving from DashboardTest, because that fixture's store lives in
// memory and a second process could not open it. Here the store is a file in a temporary
// directory, filled with the demo data.
class DashboardAcrossProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Fixed before seeding, so that the demo data, the day in the entry's path and the
        // dashboard share the same idea of today.
        clock::setFixed(kNow);
        storeFile = dir.filePath("documents.sqlite");
        auto backend = SqliteBackend::open(storeFile);
        serviceStore = std::make_unique<services::ServiceStore>(dir.path());
        ASSERT_TRUE(services::seedDemo(*backend, *serviceStore, "http://127.0.0.1:9/storage", "bucket", {"admin@demo.test",
                                       "pw"}, {}, kNow));
        // Has to come before the administrators are read below, since `Firestore::instance()`
        // works on the default store.
        Firestore::setDefault(backend);
        controllers().reset();
        injector().reset();
        registerAppLocalizations(QLocale(QStringLiteral("en_US")));
        registerDashboard();
        const auto admins = await(Firestore::instance().collection("admins").get());
        ASSERT_FALSE(admins.empty());
        admin = AdminModel::fromDocument(admins.docs()[0].data(), admins.docs()[0].path());
        // The writer dereferences `current_gym` to build its path, so a missing gym must stop the
        // test here.
        ASSERT_TRUE(admin.current_gym.has_value());
    }
    void TearDown() override {
        // The screen goes first, while the controllers whose state its widgets show still exist.
        layer.reset();
        controllers().reset();
        injector().reset();
        clock::reset();
    }

    QLabel* label(const char* name) const { return layer->findChild<QLabel*>(QString::fromLatin1(name)); }
    // The label is looked up on each call, so a rebuilt one is found too. A missing label gives an
    // empty text, which `toInt` would turn into 0, so tests wait for the labels before taking
    // numbers from them.
    QString text(const char* name) const { return label(name) ? label(name)->text() : QString(); }
    // A label that exists but is hidden does not count as shown.
    bool listShows(const QString& name) const {
        for (ElidedLabel* l : layer->findChildren<ElidedLabel*>())
            if (l->text() == name && l->isVisible()) return true;
        return false;
    }

    // What the door device writes: the entry document of today's day, through its own connection.
    int writeFromAnotherProcess(const QString& entryId, const ValueMap& entry) {
        // The gym and the day come from the same values the dashboard works with, so the entry
        // lands in the collection being watched.
        const QString path = "gyms/" + *admin.current_gym + "/check_in/" + TransformDateController::dayId(kNow.date()) +
                             "/gym_access_entries/" + entryId;
        QProcess writer;
        writer.start(buildDir() + "/tests/firestore_writer_helper",
                     {storeFile, "set", path, QString::fromUtf8(toJson(Value(entry)))});
        // Also false when the helper could not be started at all. There is no exit code to read
        // then, so -1 is returned, which fails the caller's comparison with 0.
        if (!writer.waitForFinished(kStuckAfterMs)) {
            ADD_FAILURE() << writer.program().toStdString() << ": " << writer.errorString().toStdString();
            return -1;
        }
        // The helper's own error output is added to the failure, as the exit code alone would not
        // tell what went wrong.
        if (writer.exitCode() != 0) ADD_FAILURE() << writer.readAllStandardError().toStdString();
        return writer.exitCode();
    }

    const QDateTime kNow{kToday, QTime(18, 30)};
    QTemporaryDir dir;
    QString storeFile;
    std::unique_ptr<services::ServiceStore> serviceStore;
    AdminModel admin;
    // Declared last, so the screen is also the first member destroyed.
    std::unique_ptr<DashboardNavigatorLayer> layer;
};

TEST_F(DashboardAcrossProcesses, ADoorDeviceCheckInChangesTheCountAndTodaysList) {
    // Set before the screen is built, so that its start finds a gym to read.
    controllers().find<UserController>().admin.set(admin);
    layer = std::make_unique<DashboardNavigatorLayer>();
    layer->resize(1280, 720);
    layer->show();
    auto& state = controllers().find<DashboardController>().state();
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading.value() && label("activeMembers") && label("todayCount"); }));
    // The demo data decides these numbers, so later checks compare with one more than each instead
    // of with fixed values.
    const int present = text("activeMembers").toInt();
    const int today = text("todayCount").toInt();
    ASSERT_GT(today, 0);
    // The feed combines the store's changes with its 10-second tick and reports once both have spoken.
    clock::advance(10000);
    QCoreApplication::processEvents();

    ValueMap entry = checkIn("Door Visitor", "18:30");
    // Matches the document's id, replacing the name that `checkIn` puts here by default.
    entry["gymAccessUid"] = "door-entry-1";
    // The default from `checkIn` is 07:06:40 UTC on this day, which could place the visitor behind
    // seeded entries. The present moment makes this the newest entry, as the check on the head of
    // the list requires.
    entry["dateUpdated"] = clock::nowTimestamp();
    ASSERT_EQ(writeFromAnotherProcess("door-entry-1", entry), 0);

    EXPECT_TRUE(waitUntil([&] { return text("activeMembers") == QString::number(present + 1); }))
        << "count " << text("activeMembers").toStdString();
    EXPECT_TRUE(waitUntil([&] { return text("todayCount") == QString::number(today + 1); }))
        << "list " << text("todayCount").toStdString();
    EXPECT_TRUE(waitUntil([&] { return listShows("Door Visitor"); }));
    // Newest first: the device's entry heads the list.
    const auto& list = controllers().find<LogisticsController>().state().todayCheckIns.value();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().name, "Door Visitor");
}

}  // namespace
}  // namespace palvo::test
