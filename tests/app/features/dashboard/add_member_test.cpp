// Enrolment of an existing account from the dashboard's form, against the store and the local
// notification endpoint on loopback.
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/notifications_plugin/notification_controllers/language_notification_controller.h"
#include "app/features/dashboard/presentation/widgets/add_member_view_widget.h"
#include "tests/app/features/members/members_fixture.h"
#include "tests/support/store_faults.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace palvo::test {
namespace {

// Sorts between the other two gyms of the group, so collection order differs from the order in
// which threeGymGroup lists them.
const QString kThirdGym = QStringLiteral("Hilltop");

// The principal gym stands in the middle on purpose. Code that took the first entry as the
// principal would pick kSecondGym, and entries written in this list's order would come out as
// Riverside, Central, Hilltop instead of Central, Hilltop, Riverside.
ValueArray threeGymGroup() {
    return {ValueMap{{"name", kSecondGym}, {"isPrincipal", false}}, ValueMap{{"name", kGym}, {"isPrincipal", true}},
            ValueMap{{"name", kThirdGym}, {"isPrincipal", false}}};
}

class AddMemberTest : public MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        // Collection order (by id): Central, Hilltop, Riverside.
        putGym(kGym, 1, threeGymGroup());
        // Each gym of the group carries the same group list; the number is the gym's code, which
        // shows up again in the member's entries and gymIds.
        putGym(kSecondGym, 2, threeGymGroup());
        putGym(kThirdGym, 3, threeGymGroup());
        // A principal gym with a group of its own. It must not appear in any entry that an
        // enrolment in the first group writes.
        putGym(kOtherGym, 9, ValueArray{ValueMap{{"name", kOtherGym}, {"isPrincipal", true}}});
        // The notification requests pass through "/alt", where their bodies are kept as sent.
        services->server->addRoute("POST", "/alt/notifications/v1/palvo/send-notification-to-token",
                                   [this](const services::HttpRequest& request) {
                                       // Recorded before forwarding, so the body is kept exactly
                                       // as the app sent it, whatever the real endpoint makes of
                                       // it.
                                       sentBodies << request.body;
                                       services::HttpRequest forwarded = request;
                                       forwarded.path = "/notifications/v1/palvo/send-notification-to-token";
                                       return services->server->handle(forwarded);
                                   });
        useCloudFunctions("${LOCAL}/alt");
    }
    void useCloudFunctions(const QString& address) {
        // Starts from the settings now installed and changes one endpoint, so the rest stays as
        // the fixture set it. The rebuilt object gets the local base again before it is installed.
        DeploymentSettings settings = DeploymentSettings::instance();
        QJsonObject json = settings.json();
        QJsonObject endpoints = json.value("endpoints").toObject();
        endpoints.insert("cloudFunctions", address);
        json.insert("endpoints", endpoints);
        DeploymentSettings replaced = DeploymentSettings::fromJson(json);
        replaced.setLocalBaseUrl(services->base);
        DeploymentSettings::setInstance(replaced);
    }
    // Runs one enrolment to its end. After a success and after a refusal alike, the busy flag must
    // be down and the field empty, so each caller checks this without repeating it.
    void enrol(const QString& email) {
        // Filled first; otherwise the check for an empty field would pass without the controller
        // having cleared anything.
        dashboardState().emailController.setText(email);
        await(controllers().find<DashboardController>().addMemberEvent(email));
        EXPECT_FALSE(dashboardState().isAddingMember.value());
        EXPECT_EQ(dashboardState().emailController.text(), "");
    }
    // Needs an existing user document that has gym_subscriptions, since the result of find is
    // dereferenced directly.
    ValueArray entriesOf(const QString& uid) { return read("users/" + uid).find("gym_subscriptions")->toArray(); }
    // What the notification service accepted, as opposed to sentBodies, which holds what the app
    // sent.
    QList<services::OutboxEntry> outbox() { return services->store->outbox(); }

    // Filled only by requests that pass through "/alt".
    QList<QByteArray> sentBodies;
};

TEST_F(AddMemberTest, EnrolsInEveryGymOfTheGroupAndNotifiesTheMember) {
    // The member already has a Hilltop entry, due 20 days from now, while not yet belonging to the
    // principal gym. The enrolment must keep it as it is.
    const ValueMap earlier = entryFor(kThirdGym, 3, kToday.addDays(20));
    store("users/m-ana", memberDoc("m-ana", "Ana Pop", {earlier}, {}));
    signIn(kSecondGym);  // the administrator works in a non-principal gym of the group
    // Taken before the enrolment, to show later that the gym the administrator works in is not the
    // one whose document changes.
    const ValueMap riversideBefore = read("gyms/" + kSecondGym);
    enrol("m-ana@example.test");

    const ValueMap ana = read("users/m-ana");
    const ValueArray entries = ana.find("gym_subscriptions")->toArray();
    // One earlier entry plus one for each of the three gyms. Hilltop therefore appears twice, the
    // old entry first. ASSERT, because the indexes below rely on the size.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], Value(earlier));
    // Compared as a list, so a missing key, an extra one or a changed order fails.
    const QStringList keys = {"code", "last_payment", "name", "gymImagePath", "last_check_in", "next_payment",
                              "subscriptionTypeName", "timeSubscriptionRestriction", "last_payment_check_date",
                              "numberOfSessions", "payment", "statistics"};
    const QStringList order = {kGym, kThirdGym, kSecondGym};
    // In step with `order`: Central has code 1, Hilltop 3 and Riverside 2.
    const QList<std::int64_t> codes = {1, 3, 2};
    for (int i = 0; i < 3; ++i) {
        // Index 0 is the earlier entry, so the new ones are at 1 to 3.
        const ValueMap& entry = entries[size_t(i + 1)].toMap();
        EXPECT_EQ(entry.keys(), keys);
        EXPECT_EQ(*entry.find("name"), Value(order[i]));
        EXPECT_EQ(*entry.find("code"), Value(codes[i]));
        EXPECT_EQ(*entry.find("last_payment"), midnightOf(kToday));
        EXPECT_EQ(*entry.find("last_check_in"), midnightOf(kToday));
        EXPECT_EQ(*entry.find("last_payment_check_date"), midnightOf(kToday));
        // The next payment is dated the day before the enrolment, while the last payment is dated
        // the day itself.
        EXPECT_EQ(*entry.find("next_payment"), midnightOf(kToday.addDays(-1)));
        EXPECT_EQ(*entry.find("subscriptionTypeName"), Value("Standard"));
        EXPECT_TRUE(entry.find("timeSubscriptionRestriction")->isNull());
        EXPECT_TRUE(entry.find("numberOfSessions")->isNull());
        EXPECT_TRUE(entry.find("gymImagePath")->isNull());
        EXPECT_EQ(*entry.find("payment"), Value(ValueArray{}));
        EXPECT_EQ(*entry.find("statistics"), Value(ValueMap{}));
    }
    // Code 3 appears once, although Hilltop now has two entries.
    EXPECT_EQ(*ana.find("gymIds"), Value(ValueArray{1, 3, 2}));
    // The principal gym becomes the current one, not Riverside, where the administrator is signed
    // in.
    EXPECT_EQ(*ana.find("current_gym"), Value(kGym));
    // Only the principal gym's document lists the new member, by e-mail address; Riverside's is
    // the same as before.
    EXPECT_EQ(*read("gyms/" + kGym).find("members"), Value(ValueArray{"m-ana@example.test"}));
    EXPECT_EQ(read("gyms/" + kSecondGym), riversideBefore);
    EXPECT_EQ(shownNotice(), "Great / User was subscribed to gym");

    ASSERT_EQ(sentBodies.size(), 1);
    // The text names the administrator's gym, Riverside, not the principal. The title goes out as
    // an explicit null, and the line break is escaped as JSON requires.
    EXPECT_EQ(sentBodies[0], QByteArray("{\"token\":\"device-m-ana\",\"title\":null,\"body\":\"You're a member of Riverside "
                                        "now.\\nStart exploring your gym.\"}"));
    ASSERT_EQ(outbox().size(), 1);
    EXPECT_EQ(outbox()[0].target, "device-m-ana");
    // The null title arrives as no title at all, not as an empty one.
    EXPECT_FALSE(outbox()[0].title.has_value());
}

TEST_F(AddMemberTest, ASecondEnrolmentAndAnUnknownAddressWriteNothing) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    signIn();
    enrol("m-ana@example.test");
    // The state after the first enrolment; the second must leave each field as it is here.
    const ValueMap enrolled = read("users/m-ana");
    // Without this, shownNotice() could still return the text of the enrolment before.
    clock::advance(10000);  // the success notice goes

    enrol("m-ana@example.test");
    EXPECT_EQ(shownNotice(), "Warning / This user is already a member of this gym");
    EXPECT_EQ(read("users/m-ana"), enrolled);
    clock::advance(10000);

    enrol("nobody@example.test");
    EXPECT_EQ(shownNotice(), "Warning / This user is not existent");
    // The address is listed once after three attempts, and the single body comes from the first of
    // them.
    EXPECT_EQ(*read("gyms/" + kGym).find("members"), Value(ValueArray{"m-ana@example.test"}));
    EXPECT_EQ(sentBodies.size(), 1);
}

TEST_F(AddMemberTest, AMemberWhoseIdNamesNoDocumentIsRefusedWithNothingHalfWritten) {
    ValueMap stray = memberDoc("m-gone", "Gone Member");
    // The document is found by its e-mail address, but the user_ID inside it leads to
    // "users/m-gone". That mismatch is what this test is about.
    store("users/m-stray", stray);  // its user_ID names a document that does not exist
    ValueMap noId = memberDoc("", "No Id");
    // The address is set by hand because this document has no id to go with it; the search needs
    // something to find.
    noId.set("email", "noid@example.test");
    store("users/m-noid", noId);
    signIn();

    enrol("m-gone@example.test");
    EXPECT_EQ(shownNotice(), "Error / This account can't be found");
    // The refused write must not have created the missing document as a side effect.
    EXPECT_FALSE(await(Firestore::instance().doc("users/m-gone").get()).exists());
    // The gym's member list belongs to the same enrolment, so it must stay empty when the user
    // part can't be written.
    EXPECT_EQ(*read("gyms/" + kGym).find("members"), Value(ValueArray{}));
    clock::advance(10000);

    enrol("noid@example.test");
    EXPECT_EQ(shownNotice(), "Error / This account can't be found");
    EXPECT_EQ(read("users/m-noid"), noId);
    EXPECT_TRUE(sentBodies.isEmpty());
}

// An enrolment whose answer was lost may have been saved, one that never reached the store was not
// sent, and one that the store on this machine could not make says why in the store's words: none
// says that the account cannot be found.
TEST_F(AddMemberTest, AFailedEnrolmentTellsWhatIsKnownOfItNotAMissingAccount) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    signIn();
    const std::shared_ptr<FailingCommits>& failing = commits;
    // Each row gives a name, the error the commit reports, whether the change lands all the same,
    // and the notice expected. The row that may have been saved stands last, since a member
    // enrolled by it would be refused as already enrolled in a later round.
    const FailedCommit cases[] = {
        {"store unreachable", FirestoreError(FirestoreError::Code::Unavailable, "no answer"), false,
         "Error / The service cannot be reached. Check your connection and try again."},
        {"disk full", storeFaultError(StoreFault::diskFull), false, "Error / " + storeFaultWords(StoreFault::diskFull)},
        {"store read-only", storeFaultError(StoreFault::readOnly), false, "Error / " + storeFaultWords(StoreFault::readOnly)},
        {"store locked", storeFaultError(StoreFault::locked), false, "Error / " + storeFaultWords(StoreFault::locked)},
        {"answer lost", FirestoreError(FirestoreError::Code::MaybeSaved, "no answer"), true,
         "Warning / The database did not confirm the change in time: it may have been saved. Check before making it again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock::advance(10000);  // the last notice goes
        // Armed only now, so that storing the member and signing in commit normally and the
        // enrolment is the step that fails.
        failing->failWith(c.error, c.landed);
        enrol("m-ana@example.test");
        // Commits work again before the next round, so a failure can't reach beyond its own case.
        failing->heal();
        EXPECT_EQ(shownNotice(), c.notice);
    }
    EXPECT_TRUE(sentBodies.isEmpty()) << "no welcome for an enrolment that was not confirmed";
}

TEST_F(AddMemberTest, AGroupWithoutPrincipalGymWritesNothing) {
    // Overwrites the principal gym with a group whose only entry is not marked as principal, so
    // there is no gym to enrol into.
    putGym(kGym, 1, ValueArray{ValueMap{{"name", kGym}, {"isPrincipal", false}}});
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    signIn();
    enrol("m-ana@example.test");
    EXPECT_EQ(shownNotice(), "Error / Gym can't be found");
    EXPECT_TRUE(entriesOf("m-ana").empty());
}

TEST_F(AddMemberTest, AGroupWithAGymThatCannotBeReadWritesNothing) {
    ValueMap broken = read("gyms/" + kThirdGym);
    // Text in this field is what makes the Hilltop document unreadable to the app. One such gym
    // stops the enrolment for the whole group, even though the other two are in order.
    broken.set("hasSales", "yes");
    store("gyms/" + kThirdGym, broken);
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    signIn();
    // Taken after the sign-in and just before the enrolment, so any difference would come from the
    // enrolment alone.
    const ValueMap before = read("users/m-ana");
    enrol("m-ana@example.test");
    EXPECT_EQ(read("users/m-ana"), before);
    EXPECT_EQ(*read("gyms/" + kGym).find("members"), Value(ValueArray{}));
    EXPECT_EQ(shownNotice(), "Warning / Something went wrong");
    // shownNotice() sees only the toast on display; a success queued behind it would go unnoticed
    // without this count.
    EXPECT_EQ(waitingNotices(), 0) << "one notice, and no success after it";
    EXPECT_TRUE(sentBodies.isEmpty());
}

TEST_F(AddMemberTest, AGroupWithAGymThatHasNoDocumentWritesNothing) {
    // The other gyms' group lists still name Hilltop, so the enrolment meets a name without a
    // document.
    await(Firestore::instance().doc("gyms/" + kThirdGym).remove());
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    signIn();
    const ValueMap before = read("users/m-ana");
    enrol("m-ana@example.test");
    EXPECT_EQ(read("users/m-ana"), before);
    EXPECT_EQ(*read("gyms/" + kGym).find("members"), Value(ValueArray{}));
    // A gym that doesn't exist gets a different notice from one whose document can't be read, as
    // in the test before.
    EXPECT_EQ(shownNotice(), "Error / Gym can't be found");
    EXPECT_EQ(waitingNotices(), 0) << "one notice, and no success after it";
    EXPECT_TRUE(sentBodies.isEmpty());
}

TEST_F(AddMemberTest, AnAdministratorWhoMayNotAddMembersGetsNoButtonAndNoEnrolment) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    // The second argument adds the restriction to the administrator who signs in.
    signIn(kGym, ValueMap{{"blockAddMember", true}});
    AddMemberViewWidget form(window.get());
    settle();
    // The button is not created at all, rather than shown disabled.
    EXPECT_EQ(form.findChild<QWidget*>("addMemberButton"), nullptr);
    // Called past the form, to show that the controller refuses by itself and doesn't rely on the
    // missing button. enrol() is not used, because it would also expect a cleared field.
    await(controllers().find<DashboardController>().addMemberEvent("m-ana@example.test"));
    EXPECT_TRUE(entriesOf("m-ana").empty());

    // The same form object stays open through the second sign-in, so the button must appear once
    // the restriction is lifted, without a new form.
    signIn(kGym, ValueMap{{"blockAddMember", false}});
    settle();
    EXPECT_NE(form.findChild<QWidget*>("addMemberButton"), nullptr);
}

TEST_F(AddMemberTest, TheFormRefusesAnInvalidAddress) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    signIn();
    AddMemberViewWidget form(window.get());
    dashboardState().emailController.setText("not-an-address");
    // Runs the form's own check, which stops before the controller: the busy flag stays down and
    // the text stays for correction. An enrolment that reaches the controller empties the field.
    form.onAddPressed();
    settle();
    EXPECT_EQ(form.emailField()->errorText(), "This field requires a valid email address.");
    EXPECT_FALSE(dashboardState().isAddingMember.value());
    EXPECT_EQ(dashboardState().emailController.text(), "not-an-address");
}

TEST_F(AddMemberTest, OnNewYearsDayTheNextPaymentIsNewYearsEve) {
    // Set before the sign-in, so everything in this test sees the same day. One day back from 1
    // January 2025 is 31 December 2024, where day, month and year all change.
    clock::setFixed(QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    signIn();
    enrol("m-ana@example.test");
    EXPECT_EQ(*entriesOf("m-ana")[0].toMap().find("next_payment"), midnightOf(QDate(2024, 12, 31)));
}

TEST_F(AddMemberTest, LocaleQuotesAndAnUnreachableHost) {
    ValueMap hu = memberDoc("m-hu", "Hanna");
    hu.set("localeCode", "hu");
    // A member without a device token. The request still goes out, with "" as its token.
    hu.set("deviceToken", Value());
    store("users/m-hu", hu);
    const QString quoted = "Gym \"Best\"";
    // A principal gym with only itself in its group, so one enrolment writes one entry. The quotes
    // in its name are there to test the JSON escaping.
    putGym(quoted, 5, ValueArray{ValueMap{{"name", quoted}, {"isPrincipal", true}}});
    signIn(quoted);
    enrol("m-hu@example.test");
    ASSERT_EQ(sentBodies.size(), 1);
    // Parsed before comparing, so the check is on the name that arrives and not on how the quotes
    // were escaped.
    const ValueMap body = fromJson(sentBodies[0]).toMap();
    EXPECT_EQ(*body.find("token"), Value(""));
    EXPECT_EQ(*body.find("body"), Value("Ön Gym \"Best\" taggá vált. Kezdje felfedezni!"));

    store("users/m-de", memberDoc("m-de", "Dieter"));
    // From here on the notification has nowhere to go. The enrolment must still be saved and
    // reported as a success, because the message to the member is not a condition for it.
    useCloudFunctions("http://127.0.0.1:9");
    clock::advance(10000);
    enrol("m-de@example.test");
    EXPECT_EQ(shownNotice(), "Great / User was subscribed to gym");
    EXPECT_EQ(*read("users/m-de").find("current_gym"), Value(quoted));
}

TEST_F(AddMemberTest, AnEnrolmentTypedIntoTheFormLeavesItEmptyAndClean) {
    store("users/m-ana", memberDoc("m-ana", "Ana Pop"));
    signIn();
    AddMemberViewWidget form(window.get());
    form.show();
    settle();
    // Typed into the inner line edit, so the text takes the same way as a user's and the checks on
    // each change run.
    QTest::keyClicks(form.emailField()->findChild<QLineEdit*>(), "m-ana@example.test");
    EXPECT_EQ(form.emailField()->errorText(), "");
    auto* add = form.findChild<QWidget*>("addMemberButton");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add->findChild<QPushButton*>(), Qt::LeftButton);
    // The busy flag is also down before the enrolment begins, so it can't mark the end alone. The
    // notice completes the condition.
    ASSERT_TRUE(waitUntil([&] { return !dashboardState().isAddingMember.value() && !shownNotice().isEmpty(); }));
    settle();
    EXPECT_EQ(shownNotice(), "Great / User was subscribed to gym");
    EXPECT_EQ(form.emailField()->value(), "");
    // Emptying the field after a success is a change too, and it must not bring up the message for
    // an empty field.
    EXPECT_EQ(form.emailField()->errorText(), "") << "a success leaves the form clean";

    // The next address is checked as it is typed, as before.
    QTest::keyClicks(form.emailField()->findChild<QLineEdit*>(), "m-ion@");
    // Clearing must not have switched off the check while typing: "m-ion@" has no domain and is
    // reported at once.
    EXPECT_EQ(form.emailField()->errorText(), "This field requires a valid email address.");
}

TEST(LanguageNotificationTexts, ChosenByTheExactLanguageCode) {
    // Needs no services, store or window, so this is a plain TEST without the fixture.
    const auto& texts = LanguageNotificationController::instance();
    // The first three rows have texts of their own. The last three expect the English ones: a
    // language without texts, a code in capitals and a code with a region, which shows that the
    // match is exact and neither ignores case nor cuts the code at "_".
    const struct {
        QString code, enrolment, payment;
    } cases[] = {
        {"en", "You're a member of G now.\nStart exploring your gym.", "Admin updated the payment for you until D"},
        {"ro", "Ați devenit membru G.\nÎncepeți să explorați.", "Administratorul sălii va actualizat plata până la data de D"},
        {"hu", "Ön G taggá vált. Kezdje felfedezni!", "A terem adminisztrátora frissítette a fizetést D-ig."},
        {"de", "You're a member of G now.\nStart exploring your gym.", "Admin updated the payment for you until D"},
        {"RO", "You're a member of G now.\nStart exploring your gym.", "Admin updated the payment for you until D"},
        {"ro_RO", "You're a member of G now.\nStart exploring your gym.", "Admin updated the payment for you until D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts.enrollUserNotificationMessage(c.code, "G"), c.enrolment) << c.code.toStdString();
        // The code is printed with a failure, since the fallback rows share the same texts and
        // could not be told apart otherwise.
        EXPECT_EQ(texts.updatePaymentNotificationMessage(c.code, "D"), c.payment) << c.code.toStdString();
    }
}

}  // namespace
}  // namespace palvo::test
