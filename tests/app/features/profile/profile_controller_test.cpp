// The profile against the local services and an in-memory store with a fixed clock: the gym
// switch, the password reset and the sign-out followed by another administrator's sign-in.
#include "tests/app/features/application/sign_in_fixture.h"

#include <QTemporaryDir>

#include "app/core/common_models/gym_full_model.h"
#include "app/features/authentication/data/datasource/authentication_datasource.h"
#include "app/features/authentication/data/repository/authentication_repository_impl.h"
#include "app/features/authentication/presentation/controller/authentication_controller.h"
#include "app/features/dashboard/data/datasource/dashboard_datasource.h"
#include "app/features/dashboard/data/repository/dashboard_repository_impl.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/invoices/data/datasource/invoices_datasource.h"
#include "app/features/invoices/data/repository/invoices_repository_impl.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "app/features/logistics/data/datasource/gym_history_datasource.h"
#include "app/features/logistics/data/repository/gym_history_repository_impl.h"
#include "app/features/logistics/presentation/controller/gym_access_history_controller.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "app/features/sales/data/datasource/stored_payments_datasource.h"
#include "app/features/sales/data/repository/stored_payments_repository_impl.h"
#include "app/features/sales/presentation/controller/sales_controller.h"
#include "app/features/profile/data/datasource/profile_datasource.h"
#include "app/features/profile/data/repository/profile_repository_impl.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/features/profile/presentation/widgets/maker_web_pages.h"
#include "platform/clock/clock.h"
#include "platform/kv_store/key_value_store.h"
#include "tests/app/features/members/members_registrations.h"
#include "tests/support/store_faults.h"

namespace palvo::test {
namespace {

// Plays whole administrator sessions against real controllers wired to local services, then checks
// both what the controllers hold and what the store holds. SetUp seeds two administrators and
// three gyms and registers the controllers. signInAs then authenticates and waits for the
// dashboard's gym, after which a test calls the profile controller and reads the effects on the
// others. The clock is fixed, so notices and the dashboard's count move on only when a test
// advances it and lets the events run. The web page test at the end uses none of this and loads
// its own settings.
const QDate kToday(2026, 1, 5);
// The same day as kToday, written day_month_year with two digits for day and month. checkInAt
// writes under this id, so the two dates have to change together or the check-ins land on another
// day than the clock shows.
const QString kDayId = "05_01_2026";
constexpr auto kOtherEmail = "second@gym.test";
constexpr auto kOtherUid = "admin-2";

// One element of an administrator's gym_subscriptions. The profile compares its name with
// current_gym to decide which entry is the selected one.
ValueMap gymEntry(const QString& name) {
    return ValueMap{{"name", name}, {"gymImagePath", Value()}, {"gymCode", 1}};
}

// An entry for a visit that has begun and has no end: time_out holds a default Value. The name
// doubles as gymAccessUid, and dateUpdated is 5 January 2026, 08:00 UTC, the same day as kToday.
ValueMap checkIn(const QString& name) {
    return ValueMap{{"name", name}, {"email", name + "@example.test"}, {"time_in", "08:00"}, {"time_out", Value()},
                    {"image_path", Value()}, {"time_in_access_level_two", Value()}, {"time_out_access_level_two", Value()},
                    {"access_level_two_title", Value()}, {"access_level_two_description", Value()},
                    {"dateUpdated", Timestamp{1767600000, 0}}, {"gymAccessUid", name}};
}

// Holds the seeded world and the helpers that move it. The first administrator starts at Central
// and may switch to North; the second has South only, so anything of Central or North seen after
// the second sign-in is a leftover.
class Profile : public SignInFixture {
protected:
    // The base SetUp has to come first, because the account, the services and the navigator used
    // below come from it.
    void SetUp() override {
        SignInFixture::SetUp();
        clock::setFixed(QDateTime(kToday, QTime(9, 0)));
        // A failed assertion ends SetUp here, before a path is built from a directory that does
        // not exist.
        ASSERT_TRUE(kvDir.isValid());
        kvStore = await(KeyValueStore::open(kvDir.filePath("kv.json")));
        // The sign-out test expects this id to be overwritten, so it needs a value beforehand.
        kvStore->setString(CacheManager::userUuidKey, "admin-1");

        ValueMap first = adminDoc(kAdminUid, kAdminEmail);
        // Central is the gym the tests find selected after the first sign-in, which leaves North
        // as the one other gym to switch to.
        first.set("gym_subscriptions", ValueArray{gymEntry("Central"), gymEntry("North")});
        await(Firestore::instance().doc(QString("admins/") + kAdminUid).set(first));
        // The second administrator needs an account with a password as well as a document, since
        // signInAs authenticates by email before anything is read from the store.
        services->store->putAccount(kOtherUid, kOtherEmail, kAdminPassword);
        ValueMap second = adminDoc(kOtherUid, kOtherEmail);
        second.set("name", "Second Admin");
        second.set("current_gym", "South");
        second.set("gym_subscriptions", ValueArray{gymEntry("South")});
        await(Firestore::instance().doc(QString("admins/") + kOtherUid).set(second));
        // Each gym that a current_gym can name gets its own document; signInAs waits until the
        // dashboard shows the gym of that name.
        for (const char* name : {"Central", "North", "South"}) {
            GymFullModel gym;
            gym.name = QString(name);
            await(Firestore::instance().doc(QString("gyms/") + name).set(gym.toJson()));
        }

        controllers().lazyPut<LogisticsController>([] { return std::make_unique<LogisticsController>(std::make_shared<LogisticsState>()); });
        controllers().put<DashboardController>([] {
            return std::make_unique<DashboardController>(
                std::make_shared<DashboardState>(), std::make_shared<DashboardRepositoryImpl>(std::make_shared<DashboardDatasource>()));
        });
        controllers().lazyPut<GymAccessHistoryController>([] {
            return std::make_unique<GymAccessHistoryController>(
                std::make_shared<GymAccessHistoryState>(), std::make_shared<GymHistoryRepositoryImpl>(std::make_shared<GymHistoryDatasource>()));
        });
        // The member list and the selected member that the tests look up are registered by none of
        // the other lines here.
        registerMembers();
        controllers().lazyPut<SalesController>([] {
            return std::make_unique<SalesController>(
                std::make_shared<SalesState>(), std::make_shared<StoredPaymentsRepositoryImpl>(std::make_shared<StoredPaymentsDatasource>()));
        });
        // The datasource is given a null argument; the tests touch only the day filter in this
        // controller's state.
        controllers().lazyPut<InvoicesController>([] {
            return std::make_unique<InvoicesController>(
                std::make_shared<InvoicesState>(), std::make_shared<InvoicesRepositoryImpl>(std::make_shared<InvoicesDatasource>(nullptr)));
        });
        // The factory captures the fixture and reads its members when it runs, so it must not run
        // after the fixture is gone. The same holds for the profile factory below.
        controllers().lazyPut<AuthenticationController>([this] {
            return std::make_unique<AuthenticationController>(
                std::make_shared<AuthenticationState>(),
                std::make_shared<AuthenticationRepositoryImpl>(std::make_shared<AuthenticationDatasource>(account, loadDatasource)));
        });
        controllers().lazyPut<ProfileController>([this] {
            return std::make_unique<ProfileController>(std::make_shared<ProfileState>(),
                                                       std::make_shared<ProfileRepositoryImpl>(std::make_shared<ProfileDatasource>(kvStore)),
                                                       account);
        });
        RouteFlags::appLoaded = true;
        // A bare widget stands for the profile page, so the route exists without building the
        // page's own widgets.
        navigator->addRoute("/profile", [] { return new QWidget; });
        // Every test starts at the sign-in page, which is also where a sign-out has to lead back
        // to.
        navigator->pushNamed("/authentication");
    }
    // The injector and the fixed clock are shared by the whole process. Without these resets the
    // next test would inherit this one's registrations and its date.
    void TearDown() override {
        SignInFixture::TearDown();
        injector().reset();
        clock::reset();
    }

    // Brings a test to the point where the dashboard shows the administrator's gym. An ASSERT that
    // fails in here leaves only this helper, not the test that called it.
    void signInAs(const QString& email) {
        await(controllers().find<AuthenticationController>().authenticateAdmin(email, kAdminPassword));
        ASSERT_TRUE(signedIn());
        await(dashboard().initStreams());
        // The streams being started does not mean that the gym has arrived. Waiting for the name
        // to match current_gym keeps the later checks from reading the previous or a default gym.
        ASSERT_TRUE(waitUntil([&] { return dashboard().state().gym.value().name == admin().current_gym; }));
    }
    // Handling one event can post another, so several rounds are run instead of one. The clock
    // does not move here.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Stores a check-in for today at the given gym and brings the dashboard's count up to date.
    // The member's name is the document id, so a second check-in of the same name at the same gym
    // replaces the first instead of adding one.
    void checkInAt(const QString& gym, const QString& member) {
        await(Firestore::instance().doc("gyms/" + gym + "/check_in/" + kDayId + "/gym_access_entries/" + member).set(checkIn(member)));
        // The new entry has to reach the dashboard before the tick, or the tick would count the
        // old list. The second round after the tick lets its result through.
        settle();
        // The count follows the check-ins on the dashboard's 10-second tick.
        clock::advance(10000);
        settle();
    }
    // Lets the notices queued before it pass (they run on the fixed clock) until one starting with
    // `prefix` shows.
    bool noticeShown(const QString& prefix) {
        // Looks first and advances afterwards, so a notice already on show costs no time. With 60
        // steps of 200 ms the last look happens 11.8 seconds after the start; a notice that comes
        // later counts as not shown.
        for (int step = 0; step < 60; ++step) {
            if (shownNotice().startsWith(prefix)) return true;
            clock::advance(200);
            settle();
        }
        return false;
    }
    // Reads the document itself rather than the administrator held in memory, which shows whether
    // a change was really written. The field is dereferenced unchecked, so the document must
    // contain current_gym.
    QString storedGymOf(const QString& uid) {
        const DocumentSnapshot snapshot = await(Firestore::instance().doc("admins/" + uid).get());
        return snapshot.data().find("current_gym")->toString();
    }
    // Gives an empty string for an entry without a name, such as the empty map the selector holds
    // before its gyms are loaded.
    static QString nameOf(const ValueMap& entry) {
        const Value* name = entry.find("name");
        return name ? name->toString() : QString();
    }
    // Keeps the order of the controller's list, so the comparisons below check the order as well
    // as the names.
    QStringList otherGyms() {
        QStringList names;
        for (const ValueMap& gym : profile().state->otherGyms.value()) names << nameOf(gym);
        return names;
    }
    DashboardController& dashboard() { return controllers().find<DashboardController>(); }
    // Looked up anew on each call because a sign-out replaces the controller; a reference kept
    // from before it would not lead to the new one.
    ProfileController& profile() { return controllers().find<ProfileController>(); }
    // Refers to the value held by the user controller, not to a copy. A test that wants to alter
    // the administrator copies it, edits the copy and sets that.
    const AdminModel& admin() { return controllers().find<UserController>().admin.value(); }

    // Declared before kvStore, so it is destroyed after it and the directory outlives this
    // reference to the store kept in it.
    QTemporaryDir kvDir;
    std::shared_ptr<KeyValueStore> kvStore;
};

// loadGymsEvent splits the stored list by current_gym: from Central and North with Central
// current, Central becomes the selected entry and North the rest.
TEST_F(Profile, TheSelectorListsTheCurrentGymFirstAndTheOthersInStoredOrder) {
    signInAs(kAdminEmail);
    profile().loadGymsEvent();
    EXPECT_EQ(nameOf(profile().state->selectedGym.value()), "Central");
    EXPECT_EQ(otherGyms(), QStringList({"North"}));
    EXPECT_TRUE(profile().getSelectedGym("Central"));
    EXPECT_FALSE(profile().getSelectedGym("North"));
}

TEST_F(Profile, SwitchingGymsStoresItRestartsTheFeedsAndResetsTheDashboardPage) {
    signInAs(kAdminEmail);
    // Placed at North while Central is on show: the count stays 0 now and must become 1 after the
    // switch, which proves that the feed really moved to the other gym.
    checkInAt("North", "Ioana");
    EXPECT_EQ(dashboard().state().activeMembers.value(), 0);
    ASSERT_EQ(dashboard().state().gym.value().name, "Central");
    // Page, details selection, selector and history flag are all moved off their starting values
    // first. Otherwise the checks for a reset would pass even if nothing had been reset.
    await(dashboard().changePageView(2));
    await(dashboard().changeDetailsSelection(3));
    profile().state->gymSelectorController.isExpanded.set(true);
    GymAccessHistoryController& history = controllers().find<GymAccessHistoryController>();
    history.setIsFirstLoad(false);

    await(profile().changeGymEvent("North"));
    // The new gym reaches the dashboard through its feed, which may deliver after changeGymEvent
    // has returned, hence the wait before the other checks.
    EXPECT_TRUE(waitUntil([&] { return dashboard().state().gym.value().name == "North"; }));
    EXPECT_TRUE(history.state().isFirstLoad.value());

    // The stored document, the administrator in memory and the dashboard's feed each hold the gym
    // on their own, so each is checked.
    EXPECT_EQ(storedGymOf(kAdminUid), "North");
    EXPECT_EQ(admin().current_gym, "North");
    EXPECT_EQ(dashboard().state().gym.value().name, "North");
    EXPECT_EQ(dashboard().state().activeMembers.value(), 1);
    EXPECT_EQ(nameOf(profile().state->selectedGym.value()), "North");
    EXPECT_EQ(otherGyms(), QStringList({"Central"}));
    EXPECT_FALSE(profile().state->gymSelectorController.isExpanded.value());
    EXPECT_EQ(dashboard().state().pageIndex.value(), 0);
    EXPECT_EQ(dashboard().state().detailsSelection.value(), 0);
    // Exactly one entry, so a switch that ran twice would fail here.
    EXPECT_TRUE(logs.filter("Changed gym, data updated to North ").size() == 1);

    // A check-in at the old gym no longer counts, one at the new gym does.
    checkInAt("Central", "Radu");
    checkInAt("North", "Dana");
    // The two are Ioana, checked in at North before the switch, and Dana. With Radu from Central
    // counted as well it would be three.
    EXPECT_TRUE(waitUntil([&] { return dashboard().state().activeMembers.value() == 2; }));
}

TEST_F(Profile, SwitchingGymsClosesTheMemberOfTheOldGym) {
    signInAs(kAdminEmail);
    SelectedMemberState& member = controllers().find<SelectedMemberController>().state();
    // Set directly, since the test needs only an open member and a page other than the first, not
    // a loaded member.
    member.selectedId.set("m-ana");
    member.memberPageIndex.set(3);

    await(profile().changeGymEvent("North"));
    settle();
    EXPECT_TRUE(member.selectedId.value().isEmpty()) << "no page of a Central member beside North's list";
    EXPECT_EQ(member.memberPageIndex.value(), 0);
}

// The selector staying open is the sign that the call stopped early: a completed switch closes it,
// as the test above shows.
TEST_F(Profile, TappingTheCurrentGymChangesNothing) {
    signInAs(kAdminEmail);
    profile().state->gymSelectorController.isExpanded.set(true);
    await(profile().changeGymEvent("Central"));
    EXPECT_TRUE(profile().state->gymSelectorController.isExpanded.value());
    EXPECT_TRUE(logs.filter("Changed gym").isEmpty());
    EXPECT_EQ(dashboard().state().gym.value().name, "Central");
}

TEST_F(Profile, AFailedGymSwitchIsShownAndTheFeedsStayWithTheStoredGym) {
    signInAs(kAdminEmail);
    // Without an administrator id there is no document to write the new gym to.
    AdminModel anonymous = admin();
    // Only the copy in memory loses its id. The stored document keeps its own, so it can still be
    // read below to show that it was not changed.
    anonymous.user_ID.reset();
    controllers().find<UserController>().admin.set(anonymous);

    await(profile().changeGymEvent("North"));
    EXPECT_TRUE(noticeShown("Something went wrong / The gym could not be changed."));
    EXPECT_EQ(storedGymOf(kAdminUid), "Central");
    EXPECT_EQ(dashboard().state().gym.value().name, "Central");
    EXPECT_FALSE(logs.filter("Error while change gym ").isEmpty());
}

// A gym change whose answer was lost may have been saved and says so; one that never reached the
// store says that it cannot be reached; one that the store on this machine could not make says why in
// the store's words. Either way the feeds stay with the gym they show.
TEST_F(Profile, AFailedGymSwitchTellsWhatIsKnownOfIt) {
    signInAs(kAdminEmail);
    // Each row gives a name, the error the commit fails with, whether the write landed all the
    // same, and the expected notice. Only the lost answer sets the landed flag. It stands last, so
    // no other case runs after a write that may have taken effect.
    const FailedCommit cases[] = {
        {"store unreachable", FirestoreError(FirestoreError::Code::Unavailable, "no answer"), false,
         "Something went wrong / The service cannot be reached. Check your connection and try again."},
        {"disk full", storeFaultError(StoreFault::diskFull), false,
         "Something went wrong / " + storeFaultWords(StoreFault::diskFull)},
        {"store read-only", storeFaultError(StoreFault::readOnly), false,
         "Something went wrong / " + storeFaultWords(StoreFault::readOnly)},
        {"store locked", storeFaultError(StoreFault::locked), false,
         "Something went wrong / " + storeFaultWords(StoreFault::locked)},
        {"answer lost", FirestoreError(FirestoreError::Code::MaybeSaved, "no answer"), true,
         "Warning / The database did not confirm the change in time: it may have been saved. Check before making it again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock::advance(10000);  // the last notice goes
        settle();
        // Armed directly before the switch and healed directly after it, so that only the writes
        // of the switch meet the failure.
        commits->failWith(c.error, c.landed);
        await(profile().changeGymEvent("North"));
        commits->heal();
        EXPECT_TRUE(noticeShown(c.notice)) << shownNotice().toStdString();
        // Holds for the lost answer too: the dashboard does not move to North on a change that was
        // not confirmed.
        EXPECT_EQ(dashboard().state().gym.value().name, "Central");
    }
}

TEST_F(Profile, PasswordResetIsSentOrShowsTheServiceCode) {
    const struct {
        QString email, notice;
        int mails;
    } cases[] = {{kAdminEmail, "Success / Check your email", 1},
                 {"nobody@gym.test", "Something went wrong / user-not-found", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email.toStdString());
        // The outbox keeps the mails of earlier cases, so each case compares the growth, not the
        // size.
        const qsizetype before = services->store->outbox().size();
        await(profile().onResetPasswordEvent(c.email));
        EXPECT_FALSE(profile().state->isLoading.value());
        EXPECT_TRUE(noticeShown(c.notice)) << shownNotice().toStdString();
        EXPECT_EQ(services->store->outbox().size() - before, c.mails);
    }
    // The unknown address added nothing, so the last mail is still the one from the first case.
    EXPECT_EQ(services->store->outbox().last().target, kAdminEmail);

    // No answer from the identity service is no refusal: the notice names the connection, not a code.
    Auth unreachable(AuthSettings{"http://127.0.0.1:1", {}, "key"});
    // The instance is a plain pointer to a local object. It has to be pointed back at the
    // fixture's own service before the end of the test, when that local object is destroyed.
    Auth::setInstance(&unreachable);
    clock::advance(10000);  // the last notice has gone
    await(profile().onResetPasswordEvent(kAdminEmail));
    Auth::setInstance(auth.get());
    EXPECT_FALSE(profile().state->isLoading.value());
    EXPECT_TRUE(noticeShown("Something went wrong / The service cannot be reached. Check your connection and try again."))
        << shownNotice().toStdString();
}

TEST_F(Profile, SignOutThenAnotherAdministratorSeesNothingOfTheFirst) {
    signInAs(kAdminEmail);
    profile().loadGymsEvent();
    await(dashboard().changePageView(2));
    checkInAt("Central", "Ioana");
    // The count and the check-in list are shown to be filled before the sign-out. Finding them
    // empty afterwards would prove nothing without this.
    ASSERT_TRUE(waitUntil([&] { return dashboard().state().activeMembers.value() == 1; }));
    ASSERT_EQ(controllers().find<LogisticsController>().state().todayCheckIns.size(), 1u);
    // What the first administrator looked at: a member list with a member open, a month of sales
    // and of invoices, a day of the access history.
    const MemberModel ana{.id = "m-ana", .name = "Ana"};
    controllers().find<AllMembersController>().state().allMembers.set({ana});
    // The statistics are worked out from the member list, so the list is set first.
    controllers().find<AllMembersController>().loadMembersStatisticsEvent();
    controllers().find<SelectedMemberController>().state().selectedId.set("m-ana");
    controllers().find<SalesController>().state().isDayFilterOn.set(true);
    controllers().find<InvoicesController>().state().isDayFilterOn.set(true);
    // The reference is kept across the sign-out and read again after it. The checks below
    // therefore need the sign-out to clear this same state object and leave it in place.
    GymAccessHistoryState& history = controllers().find<GymAccessHistoryController>().state();
    history.selectedDate.set(kDayId);
    history.years.assign({CheckInYearRecord{}});
    history.pageController.jumpToPage(2);
    controllers().find<GymAccessHistoryController>().setIsFirstLoad(false);

    await(profile().onSignOutEvent());
    EXPECT_EQ(settledRoute(), "/authentication");
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(storedToken(), "");
    // The key stays in the store with an empty text; a removed key would give no value at all and
    // fail this comparison.
    EXPECT_EQ(kvStore->getString(CacheManager::userUuidKey), std::optional<QString>(""));
    EXPECT_FALSE(dashboard().hasActiveStreams());
    // Compared as a whole with a default model, so a single field left over from Central is enough
    // to fail.
    EXPECT_EQ(dashboard().state().gym.value(), GymFullModel());
    EXPECT_EQ(dashboard().state().activeMembers.value(), 0);
    EXPECT_EQ(dashboard().state().pageIndex.value(), 0);
    EXPECT_TRUE(controllers().find<LogisticsController>().state().todayCheckIns.empty());
    EXPECT_TRUE(controllers().find<AllMembersController>().state().allMembers.value().isEmpty());
    EXPECT_TRUE(controllers().find<AllMembersController>().state().activeMembers.empty());
    EXPECT_TRUE(controllers().find<SelectedMemberController>().state().selectedId.value().isEmpty());
    EXPECT_FALSE(controllers().find<SalesController>().state().isDayFilterOn.value());
    EXPECT_FALSE(controllers().find<InvoicesController>().state().isDayFilterOn.value());
    EXPECT_TRUE(history.years.empty());
    EXPECT_TRUE(history.selectedDate.value().isEmpty());
    EXPECT_EQ(history.pageController.page.value(), 0);
    EXPECT_TRUE(history.isFirstLoad.value());
    // A check-in at the first administrator's gym after the sign-out must not bring the count
    // back. A feed left running would raise it on the tick.
    checkInAt("Central", "Radu");
    EXPECT_EQ(dashboard().state().activeMembers.value(), 0);

    signInAs(kOtherEmail);
    EXPECT_EQ(admin().user_ID, kOtherUid);
    EXPECT_EQ(dashboard().state().gym.value().name, "South");
    EXPECT_TRUE(controllers().find<AuthenticationController>().state->emailController.text().isEmpty());
    // A fresh profile controller: the selector shows only the second administrator's gyms.
    EXPECT_TRUE(profile().state->selectedGym.value().empty());
    profile().loadGymsEvent();
    // South is the second administrator's only entry, so it is selected and no other gym is
    // offered.
    EXPECT_EQ(nameOf(profile().state->selectedGym.value()), "South");
    EXPECT_TRUE(otherGyms().isEmpty());
}

TEST_F(Profile, ACredentialThatCannotBeClearedIsShownAndTheSignOutGoesOn) {
    signInAs(kAdminEmail);
    // Set after the sign-in, so what the sign-in itself stores is not affected and only the
    // sign-out meets the failure.
    credentials->failWrites = true;
    await(profile().onSignOutEvent());
    EXPECT_EQ(settledRoute(), "/authentication");
    EXPECT_FALSE(signedIn());
    EXPECT_TRUE(noticeShown("Something went wrong / The saved sign-in could not be removed"))
        << shownNotice().toStdString();
}

// British English gets the English pages as American does, so the language decides and not the
// country. Hungarian and German get the Romanian pages, which makes Romanian the fallback for
// languages without pages of their own.
TEST(MakerWebPages, EnglishOnlyForAnEnglishLocale) {
    DeploymentSettings::setInstance(DeploymentSettings::load(buildDir() + "/data/deployment.json"));
    const struct {
        const char* locale;
        QString privacy, services;
    } cases[] = {{"en_US", "privacyEn", "servicesEn"}, {"en_GB", "privacyEn", "servicesEn"},
                 {"ro_RO", "privacyRo", "servicesRo"}, {"hu_HU", "privacyRo", "servicesRo"},
                 {"de_DE", "privacyRo", "servicesRo"}};
    const DeploymentSettings& settings = DeploymentSettings::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(makerWebPageAddress(MakerWebPage::privacy, c.locale), settings.webPage(c.privacy));
        EXPECT_EQ(makerWebPageAddress(MakerWebPage::services, c.locale), settings.webPage(c.services));
    }
    // If both languages had the same address, the cases above would pass whichever page was
    // picked.
    EXPECT_NE(settings.webPage("privacyEn"), settings.webPage("privacyRo"));
}

}  // namespace
}  // namespace palvo::test
