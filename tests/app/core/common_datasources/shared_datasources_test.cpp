/*
 * Runs the shared data sources against the fixture's in-memory store and checks three outlets
 * together: the returned model, the error log and the notice shown to the user. The sources differ
 * in how they treat a failure, some giving back an empty model and others throwing, some silently
 * and others with a notice, and the tests pin down that choice for each. Failed writes, web
 * addresses and the masking of personal data in log text are covered too. The log-text test stands
 * outside the fixture, as it needs neither store nor window.
 */
#include "tests/app/core/common_datasources/shared_fixtures.h"

#include "app/core/common_datasources/get_gym_datasource/collect_full_gym_api.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"
#include "app/core/common_datasources/gym_subscription_datasource/gym_subscription_datasource.h"
#include "app/core/common_datasources/launch_web/web_launcher.h"
#include "app/core/common_datasources/log_text.h"
#include "app/core/common_datasources/notice.h"
#include "platform/url_launcher/url_launcher.h"

namespace palvo::test {
namespace {

using SharedDatasources = SharedServicesFixture;

QStringList names(const QList<GymFullModel>& gyms) {
    QStringList out;
    for (const GymFullModel& gym : gyms) out << gym.name.value_or("<none>");
    return out;
}

// A successful read has two effects, the returned model and the same model placed in
// UserController. A failed read returns an empty model and must not touch the stored one.
TEST_F(SharedDatasources, GetAdminStoresOnlyWhatItCouldRead) {
    store("admins/a1", adminDocument("a1"));
    const AdminModel admin = await(GetUserDataSource::instance().getAdmin("a1"));
    EXPECT_EQ(admin.user_ID, "a1");
    EXPECT_EQ(user().admin.value(), admin);
    EXPECT_TRUE(logs.filter("Successfully got admin\nCurrent admin\n {email: a1@p***, name: Ana Pop").size() == 1)
        << logs.join('\n').toStdString();

    // An unreadable document, a missing one and no id at all leave the signed-in administrator as is.
    ValueMap broken = adminDocument("a2");
    // Removing the key, as opposed to setting it to null, is what makes the document unreadable.
    broken.remove("isSuperAdmin");
    store("admins/a2", broken);
    for (const QString uid : {"a2", "nobody", ""}) {
        SCOPED_TRACE(uid.toStdString());
        EXPECT_EQ(await(GetUserDataSource::instance().getAdmin(uid)), AdminModel());
        EXPECT_EQ(user().admin.value(), admin);
    }
    // One error for each of the three ids; the successful read before them added none.
    EXPECT_EQ(errorLogs().size(), 3);
    EXPECT_TRUE(shownNotice().isEmpty());
}

// An unreadable member is reported to the user as well as logged, whereas getAdmin above fails
// without a notice. The caller still receives an empty model and no exception.
TEST_F(SharedDatasources, GetUserByUidWarnsWhenTheMemberCannotBeRead) {
    store("users/u1", memberDocument("u1", "ion@palvo.test"));
    EXPECT_EQ(await(GetUserDataSource::instance().getUserByUid("u1")).email, "ion@palvo.test");
    EXPECT_TRUE(shownNotice().isEmpty());

    EXPECT_EQ(await(GetUserDataSource::instance().getUserByUid("gone")), RegularUserModel());
    EXPECT_EQ(shownNotice(), "Something went wrong / User not found");
    EXPECT_EQ(errorLogs().filter("Error get user: ").size(), 1);
}

// Two members share one address and the later one, u2, is returned. The third differs only in the
// case of its first letter and must not match, or its name would come back instead of "Second".
TEST_F(SharedDatasources, GetUserByEmailTakesTheLastMatchAndIsExact) {
    store("users/u1", memberDocument("u1", "dup@palvo.test", "First"));
    store("users/u2", memberDocument("u2", "dup@palvo.test", "Second"));
    store("users/u3", memberDocument("u3", "Dup@palvo.test", "Other case"));
    EXPECT_EQ(await(GetUserDataSource::instance().getUserByEmail("dup@palvo.test")).name, "Second");

    // The trailing space is deliberate: the address is compared untrimmed, so nothing matches.
    // Finding nobody is a normal result, empty but without an error line.
    const RegularUserModel none = await(GetUserDataSource::instance().getUserByEmail("dup@palvo.test "));
    EXPECT_TRUE(isRegularUserNullOrEmpty(none));
    EXPECT_TRUE(errorLogs().isEmpty());

    // A match that cannot be read looks the same to the caller as no match. The error line, which
    // carries the address searched for, is what tells them apart.
    ValueMap broken = memberDocument("u4", "broken@palvo.test");
    broken.remove("gymIds");
    store("users/u4", broken);
    EXPECT_TRUE(isRegularUserNullOrEmpty(await(GetUserDataSource::instance().getUserByEmail("broken@palvo.test"))));
    EXPECT_EQ(errorLogs().filter("Error while get user by email broken@palvo.test\n Error ").size(), 1);
    EXPECT_TRUE(shownNotice().isEmpty());
}

// Reading the whole collection and reading named gyms treat a malformed document differently: the
// first leaves it out and logs its path, the second throws.
TEST_F(SharedDatasources, GetAllGymsSkipsAMalformedGymInsteadOfFailingForAll) {
    // B is stored before A, so the A, B result below cannot come from the order of writing.
    store("gyms/B gym", gymDocument("B gym", 2));
    store("gyms/A gym", gymDocument("A gym", 1));
    ValueMap broken = gymDocument("C gym", 3);
    // Text where a flag is expected makes this one gym unreadable while its other keys stay valid.
    broken.set("hasSales", "yes");
    store("gyms/C gym", broken);

    EXPECT_EQ(names(await(CollectFullGymApi::shared().getAllGyms())), QStringList({"A gym", "B gym"}));
    EXPECT_EQ(errorLogs().filter("gyms/C gym").size(), 1);
    EXPECT_TRUE(shownNotice().isEmpty());

    // Reverse order asked, collection order given; a name twice still gives the gym once.
    EXPECT_EQ(names(await(CollectFullGymApi::shared().collectAndSortGivenGyms({"B gym", "A gym", "B gym", "Z"}))),
              QStringList({"A gym", "B gym"}));
    // The log repeats the request as given, with the duplicate B and the unknown Z, although the
    // result holds just A and B. An unknown name is dropped without an error.
    EXPECT_EQ(logs.filter("Collected gyms -> [B gym, A gym, B gym, Z]").size(), 1);

    // Asked for by name, the malformed gym fails the whole collection: a group is never taken in part.
    EXPECT_THROW(await(CollectFullGymApi::shared().collectAndSortGivenGyms({"A gym", "C gym"})), GymsReadError);
    EXPECT_EQ(shownNotice(), "Warning / Something went wrong");
}

TEST_F(SharedDatasources, GetAllGymsPassesAFailedReadOnAfterItsNotice) {
    // Replaces the fixture's store for the rest of the test. Nothing has to be put back, because
    // SetUp installs a new store before the next test.
    Firestore::setDefault(std::make_shared<UnreachableBackend>());
    EXPECT_ANY_THROW(await(CollectFullGymApi::shared().collectAndSortGivenGyms({"A gym"})));
    EXPECT_EQ(shownNotice(), "Warning / Something went wrong") << logs.join('\n').toStdString();
    // The failure is logged once, even though it is both shown as a notice and passed on to the
    // caller.
    EXPECT_EQ(errorLogs().filter("Error ").size(), 1);
}

// What a failed write's error tells of it, and the notice that says so, raised once the error has
// been handled: a write whose answer was lost may have been saved (whether the store or a service
// says so), one that never reached the store was not sent; one that the store on this machine could
// not make says why in the store's words; any other failure keeps its texts.
TEST_F(SharedDatasources, AFailedWritesNoticeTellsWhatIsKnownOfIt) {
    using Code = FirestoreError::Code;
    // Expected notices are written as "title / message", the form shownNotice() gives. These two
    // are shared by several cases, since errors of different types must lead to the same words.
    const QString maybeSaved =
        "Warning / The database did not confirm the change in time: it may have been saved. Check before making it again.";
    const QString notSent = "Error / The service cannot be reached. Check your connection and try again.";
    // The same code can mean different things by origin: Unavailable made with localFault is a
    // write known not to be saved and shows its own text, while a plain Unavailable counts as not
    // sent and its text "locked" is not shown.
    const struct {
        const char* name;
        std::exception_ptr error;
        WriteOutcome outcome;
        QString notice;
    } cases[] = {
        {"store on this machine, locked",
         std::make_exception_ptr(FirestoreError::localFault(Code::Unavailable, "\"f\" cannot be written: locked.")),
         WriteOutcome::notSaved, "Error / \"f\" cannot be written: locked."},
        {"store on this machine, disk full",
         std::make_exception_ptr(FirestoreError::localFault(Code::ResourceExhausted, "\"f\" cannot be written: full.")),
         WriteOutcome::notSaved, "Error / \"f\" cannot be written: full."},
        {"store, answer lost", std::make_exception_ptr(FirestoreError(Code::MaybeSaved, "no answer")), WriteOutcome::maybeSaved,
         maybeSaved},
        {"service, outcome unknown", std::make_exception_ptr(WriteFailure(WriteOutcome::maybeSaved, "504")),
         WriteOutcome::maybeSaved, maybeSaved},
        {"store unreachable", std::make_exception_ptr(FirestoreError(Code::Unavailable, "locked")), WriteOutcome::notSent,
         notSent},
        {"a read without an answer", std::make_exception_ptr(FirestoreError(Code::DeadlineExceeded, "slow")),
         WriteOutcome::notSent, notSent},
        {"service never reached", std::make_exception_ptr(WriteFailure(WriteOutcome::notSent, "refused")),
         WriteOutcome::notSent, notSent},
        {"refused", std::make_exception_ptr(FirestoreError(Code::PermissionDenied, "no")), WriteOutcome::notSaved,
         "Error / Something went wrong"},
        {"anything else", std::make_exception_ptr(std::runtime_error("bad reply")), WriteOutcome::notSaved,
         "Error / Something went wrong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty if nothing is caught, which the ASSERT_TRUE below turns into a failure
        // before the value is used.
        std::optional<FailedWrite> failed;
        // Rethrowing keeps the concrete error type behind the std::exception reference, so
        // failedWriteOf has to tell the types apart just as it would in a caller's catch block.
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            failed = failedWriteOf(error);
        }
        ASSERT_TRUE(failed);
        ASSERT_EQ(failed->outcome, c.outcome);
        // The two texts passed here are the fallback title and message. They appear together in
        // the last two cases; a lost answer replaces both, giving "Warning" in place of "Error".
        raiseWriteFailure(*failed, &AppLocalizations::error_text, &AppLocalizations::something_went_wrong);
        EXPECT_EQ(shownNotice(), c.notice);
        // The clock is fixed and moves only when advanced, so time has to be passed by hand
        // between one notice and the next.
        clock::advance(3000);
    }

    // The English texts are taken out before the Romanian ones are registered. They must be
    // restored at the end, because SetUp registers texts only when none are present and later
    // tests in the process would otherwise see Romanian.
    injector().unregister<AppLocalizations>();
    registerAppLocalizations(QLocale("ro_RO"));
    // An outcome alone is enough for this call. The fallback texts are passed but do not show, as
    // the notice for a possibly saved write has its own.
    raiseWriteFailure(WriteOutcome::maybeSaved, &AppLocalizations::error_text, &AppLocalizations::something_went_wrong);
    EXPECT_EQ(shownNotice(), "Atenționare / Baza de date nu a confirmat modificarea la timp: este posibil să fi fost "
                             "salvată. Verificați înainte de a o face din nou.");
    injector().unregister<AppLocalizations>();
    registerAppLocalizations(QLocale("en_US"));
}

// Central occurs at positions 0 and 2, and the entry with numberOfSessions 2 is returned whole. A
// gym that is not listed, or an empty list, gives an empty map and no error.
TEST_F(SharedDatasources, FindCurrentGymJsonTakesTheLastEntryOfTheGym) {
    const QList<ValueMap> entries{ValueMap{{"name", "Central"}, {"numberOfSessions", 1}},
                                  ValueMap{{"name", "North"}},
                                  ValueMap{{"name", "Central"}, {"numberOfSessions", 2}}};
    const auto& source = GymSubscriptionDataSource::instance();
    EXPECT_EQ(source.findCurrentGymJsonByGivenMap(entries, "Central"), entries[2]);
    EXPECT_EQ(source.findCurrentGymJsonByGivenMap(entries, "South"), ValueMap());
    EXPECT_EQ(source.findCurrentGymJsonByGivenMap({}, ""), ValueMap());
}

TEST_F(SharedDatasources, WebLauncherOpensOnlyWebAddresses) {
    // Records what reaches the opener, so the test can also show that a rejected address never got
    // that far.
    QList<QUrl> opened;
    url_launcher::setOpener([&](const QUrl& url) {
        opened << url;
        return false;  // not opening is not an error
    });
    await(WebLauncher::instance().launchWebPageWithUrl("https://palvo.test/privacy?lang=en"));
    await(WebLauncher::instance().launchWebPageWithUrl("HTTP://palvo.test/"));
    // The rejected forms are other schemes, an address with no scheme, one with no host, the empty
    // text and a scheme broken by a space. Each must throw FormatError before the opener is
    // called.
    for (const QString bad : {"file:///etc/passwd", "javascript:alert(1)", "palvo.test/terms", "https://", "", "ht tp://x"}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(await(WebLauncher::instance().launchWebPageWithUrl(bad)), WebLauncher::FormatError);
    }
    // The opener holds a reference to the local list above, so it must be removed before the test
    // ends.
    url_launcher::setOpener(nullptr);
    // Two entries for eight calls: the accepted addresses in call order, with the query kept and
    // the upper-case scheme allowed.
    EXPECT_EQ(opened, QList<QUrl>({QUrl("https://palvo.test/privacy?lang=en"), QUrl("HTTP://palvo.test/")}));
}

}  // namespace
}  // namespace palvo::test

namespace palvo::test {
namespace {

// Masking goes by key and has to reach into nested maps: the second phone number sits one level
// down.
TEST(LogText, PersonalDataAndPictureTokensAreMaskedNullsAndTheRestShown) {
    const ValueMap admin{{"name", "Ana Pop"},
                         {"email", "ana.pop@gym.test"},
                         {"phone_number", "+40 712 345 678"},
                         {"date_of_birth", "1990-05-01"},
                         {"imagePath", "http://127.0.0.1:4000/storage/a.png?token=secret-download-token"},
                         {"deviceToken", Value()},
                         {"nested", ValueMap{{"phone_number", "+40 799 000 111"}}}};
    const QString line = mapLogText(admin);
    // Some entries are fragments, such as "712 345" from the middle of the phone number, so a mask
    // may leave the ends of a value visible but not its core.
    for (const char* hidden : {"ana.pop@gym.test", "712 345", "1990-05-01", "secret-download-token", "799 000"})
        EXPECT_FALSE(line.contains(hidden)) << hidden << " in " << line.toStdString();
    EXPECT_TRUE(line.contains("name: Ana Pop"));
    // A null token is written as null and not as a mask, which lets a reader of the log see that
    // no token was stored.
    EXPECT_TRUE(line.contains("deviceToken: null"));
}

}  // namespace
}  // namespace palvo::test
