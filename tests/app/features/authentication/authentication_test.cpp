/*
 * Checks password sign-in from the controller down to the stored token, and then the sign-in
 * screen that drives it. Each test starts on "/authentication" with the loading step marked as
 * done and the clock held still. The first group calls the controller directly and compares five
 * outcomes: signed-in state, stored token, route, field contents and notice. The second group
 * builds the real view and works it with mouse and key events, or with set values, to check
 * validation, the request body and the layout at several widths.
 */
#include "tests/app/features/application/sign_in_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/clock/clock.h"
#include "tests/support/unreachable_backend.h"

#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/features/authentication/data/datasource/authentication_datasource.h"
#include "app/features/authentication/data/repository/authentication_repository_impl.h"
#include "app/features/authentication/presentation/controller/authentication_controller.h"
#include "app/features/authentication/presentation/pages/authentication_view.h"
#include "app/features/authentication/presentation/widgets/login_area_widget.h"
#include "app/features/authentication/presentation/widgets/palvo_logo_and_text_logo.h"

namespace palvo::test {
namespace {

const QString kSignInPath = "/authentication/v1/palvo/authenticate-user";
const QString kExchangePath = "/authentication/v1/palvo/get-access-token";
// Written the way shownNotice() joins a toast, title and message with " / " between them.
const QString kUnreachable = "Something went wrong / The service cannot be reached. Check your connection and try again.";

class Authentication : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        // Built on the first find, inside the test. The lambda reads `account` and
        // `loadDatasource` only then, and the base SetUp has already made both.
        controllers().lazyPut<AuthenticationController>([this] {
            return std::make_unique<AuthenticationController>(
                std::make_shared<AuthenticationState>(),
                std::make_shared<AuthenticationRepositoryImpl>(
                    std::make_shared<AuthenticationDatasource>(account, loadDatasource)));
        });
        // With a fixed clock a notice ends when a test advances the time, not at a moment that
        // depends on how fast the machine runs.
        clock::setFixed(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        RouteFlags::appLoaded = true;  // the loading screen has run
        // Pushed after appLoaded is set, because this route carries the load-app redirect.
        navigator->pushNamed("/authentication");
    }
    void TearDown() override {
        // The base takes its objects down while the clock is still fixed; real time returns
        // afterwards.
        SignInFixture::TearDown();
        clock::reset();
    }
    AuthenticationController& controller() { return controllers().find<AuthenticationController>(); }
    // The controller gets the values as arguments. The fields are filled as well, so a test can
    // tell whether the sign-in cleared them or left them alone.
    void signIn(const QString& email, const QString& password) {
        controller().state->emailController.setText(email);
        controller().state->passwordController.setText(password);
        await(controller().authenticateAdmin(email, password));
    }
};

TEST_F(Authentication, TheRightPasswordSignsInStoresTheTokenAndOpensTheDashboard) {
    signIn(kAdminEmail, kAdminPassword);
    EXPECT_TRUE(signedIn());
    EXPECT_FALSE(storedToken().isEmpty());
    EXPECT_NE(storedToken(), "<none>");
    EXPECT_EQ(controllers().find<UserController>().admin.value().user_ID, kAdminUid);
    EXPECT_EQ(settledRoute(), "/dashboard");
    // Success clears the fields; the failure cases further down expect them to be kept.
    EXPECT_TRUE(controller().state->emailController.text().isEmpty());
    EXPECT_TRUE(controller().state->passwordController.text().isEmpty());
    EXPECT_FALSE(controller().state->isLoading.value());
    EXPECT_TRUE(shownNotice().isEmpty());
    // One log entry holds both the e-mail and the id, and it is written once for one sign-in.
    EXPECT_EQ(logs.filter(QString("User authenticated with \n email: ") + kAdminEmail + "\n Id: " + kAdminUid).size(), 1);
}

// Runs each way a sign-in can fail through the same checks: nobody signed in, the earlier token
// untouched, the screen and the typed text unchanged, and one expected notice. Reachability
// problems get their own wording; the other cases read as a wrong password.
TEST_F(Authentication, FailuresShowTheNoticeKeepTheFieldsAndTheStoredToken) {
    struct Case {
        const char* name;
        QString email, password;
        std::function<void()> arrange;
        QString notice;
    };
    const QString wrong = "Something went wrong / Wrong password";
    const QString unreachable = kUnreachable;
    // Makes an arrange step that edits the JSON reply of one path and lets the other pass. `path`
    // and `edit` are captured by value because the hook runs long after this lambda has returned.
    auto editing = [this](QString path, std::function<void(ValueMap&)> edit) {
        return [this, path, edit] {
            useAlternate();
            rewriteReply = [path, edit](const QString& p, services::HttpReply& reply) {
                if (p == path) editJsonReply(reply, edit);
            };
        };
    };
    const Case cases[] = {
        {"wrong password", kAdminEmail, "wrong", [] {}, wrong},
        {"unknown account", "nobody@gym.test", kAdminPassword, [] {}, wrong},
        {"service unreachable", kAdminEmail, kAdminPassword,
         [this] { useEndpoints({{"cloudFunctions", "http://127.0.0.1:1"}}); }, unreachable},
        {"reply without data", kAdminEmail, kAdminPassword, editing(kSignInPath, [](ValueMap& m) { m.remove("data"); }), wrong},
        {"empty refresh token", kAdminEmail, kAdminPassword,
         editing(kSignInPath, [](ValueMap& m) { m["data"].toMap().set("refreshToken", ""); }), wrong},
        {"exchange refused", kAdminEmail, kAdminPassword,
         editing(kExchangePath, [](ValueMap& m) { m = ValueMap{{"success", false}}; }), wrong},
        // The sign-in answered, then the network went before the exchange.
        {"exchange unreachable", kAdminEmail, kAdminPassword,
         [this] {
             // The sign-in request goes through "/alt" and is answered normally. The hook then
             // moves the endpoint to an address that does not answer, so the exchange that follows
             // is the first request to fail.
             useAlternate();
             rewriteReply = [this](const QString& path, services::HttpReply&) {
                 if (path == kSignInPath) useEndpoints({{"cloudFunctions", "http://127.0.0.1:1"}});
             };
         },
         unreachable},
        {"credential not writable", kAdminEmail, kAdminPassword, [this] { credentials->failWrites = true; }, wrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A token from an earlier sign-in is in place before each case, so a failure that
        // overwrote or erased it would show.
        storeToken("kept");
        // Endpoints, reply hook and write failure go back to normal before arrange(), so no case
        // inherits the one before it.
        useEndpoints({});
        rewriteReply = nullptr;
        credentials->failWrites = false;
        c.arrange();
        // The log runs on through all the cases, so only the difference from this count belongs to
        // the current one.
        const int attempts = exchangeAttempts();
        signIn(c.email, c.password);
        EXPECT_FALSE(signedIn());
        EXPECT_EQ(storedToken(), "kept");
        EXPECT_EQ(settledRoute(), "/authentication");
        EXPECT_EQ(controller().state->emailController.text(), c.email);
        EXPECT_EQ(controller().state->passwordController.text(), c.password);
        EXPECT_FALSE(controller().state->isLoading.value());
        // The notice may appear after the sign-in has returned, so it is waited for before its
        // text is compared.
        ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
        EXPECT_EQ(shownNotice(), c.notice);
        // Only a sign-in that handed out a refresh token goes on to the exchange.
        const bool exchanges = QString(c.name) == "exchange refused" || QString(c.name) == "credential not writable" ||
                               QString(c.name) == "exchange unreachable";
        // For "empty refresh token" the sign-in answers but there is nothing to exchange, so the
        // count stays the same; for "exchange refused" it rises by 1.
        EXPECT_EQ(exchangeAttempts() - attempts, exchanges ? 1 : 0);
        // Let the notice run its time, so the next case's is the one on show.
        clock::advance(ToastService::kShownMs + 3 * ToastService::kFadeMs);
        // The advanced clock makes the notice due, but its removal still needs the event loop to
        // run. Without this wait the next case could read the old text.
        waitUntil([&] { return shownNotice().isEmpty(); });
    }
}

// The password was checked, then the identity service or the database gave no answer: nobody may be
// told that the password is wrong.
TEST_F(Authentication, AnIdentityServiceOrDatabaseWithoutAnswerIsNamedNotThePassword) {
    // A second client whose identity address gives no answer. It lives on this stack frame, so the
    // global instance must not point to it once the test ends.
    Auth noIdentity(AuthSettings{"http://127.0.0.1:1", {}, "key"});
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"identity service", [&] { Auth::setInstance(&noIdentity); }},
        {"database", [] { Firestore::setDefault(std::make_shared<UnreachableBackend>()); }},  // the last case
    };
    // The order matters: the database case swaps the default store, and nothing in the loop puts
    // the old one back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeToken("kept");
        c.arrange();
        signIn(kAdminEmail, kAdminPassword);
        // Restored before the checks, so the database case has a working identity service and a
        // failed ASSERT can't leave the instance pointing at a local.
        Auth::setInstance(auth.get());
        EXPECT_FALSE(signedIn());
        EXPECT_EQ(storedToken(), "kept");
        EXPECT_EQ(settledRoute(), "/authentication");
        EXPECT_EQ(controller().state->passwordController.text(), kAdminPassword);
        ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
        EXPECT_EQ(shownNotice(), kUnreachable);
        clock::advance(ToastService::kShownMs + 3 * ToastService::kFadeMs);
        waitUntil([&] { return shownNotice().isEmpty(); });
    }
}

TEST_F(Authentication, WithoutACredentialStoreTheSignInHoldsForThisRunAndSaysSo) {
    // An absent credential store is not the same as one that refuses a write. With failWrites the
    // sign-in fails; here it goes through and a notice says it won't be remembered.
    credentials->missing = true;
    signIn(kAdminEmail, kAdminPassword);
    EXPECT_TRUE(signedIn());
    // Nothing reached the map, although the session is open.
    EXPECT_EQ(storedToken(), "<none>");
    EXPECT_EQ(settledRoute(), "/dashboard");
    ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
    EXPECT_EQ(shownNotice(), "Signed in for this session only / The sign-in cannot be remembered on this computer: the "
                             "password will be asked again at the next start.");
}

// The password is right, but the account has no administrator document. The sign-in must undo
// itself fully and give the same notice as a wrong password.
TEST_F(Authentication, AMemberAccountEndsSignedOutWithItsTokenNotStored) {
    storeToken("kept");
    signIn(kMemberEmail, kAdminPassword);
    EXPECT_FALSE(signedIn());
    // Checked apart from the Auth client: the route guards' controller must not go on reporting a
    // login after the client has signed out.
    EXPECT_FALSE(controllers().find<AuthenticationGuardController>().isLoggedIn());
    EXPECT_EQ(storedToken(), "kept");
    EXPECT_EQ(settledRoute(), "/authentication");
    ASSERT_TRUE(waitUntil([&] { return !shownNotice().isEmpty(); }));
    EXPECT_EQ(shownNotice(), "Something went wrong / Wrong password");
}

// The sign-in screen itself: its form, what it sends and what it shows.
TEST_F(Authentication, TheFormValidatesTrimmedAndSendsTheAddressAsTyped) {
    // Needed so that seenBodies records what the form sends.
    useAlternate();
    auto* view = new AuthenticationView();
    navigator->push(view, "/authentication");
    QApplication::processEvents();
    PalvoForm* form = controller().state->formKey;
    // The form pointer and the two casts are checked with ASSERT because the lines after them
    // dereference the results.
    ASSERT_TRUE(form);
    auto* email = qobject_cast<RegularTextField*>(form->field("email"));
    auto* password = qobject_cast<RegularTextField*>(form->field("password"));
    ASSERT_TRUE(email && password);
    // Replaces the text the way a user would: click for focus, Ctrl+A, Backspace, then the keys
    // one by one. Real key events let the field's checks run while the text changes.
    auto typeInto = [](RegularTextField* field, const QString& text) {
        auto* editor = field->editor();
        QTest::mouseClick(editor, Qt::LeftButton);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
    };

    // An empty e-mail field: its message, and nothing is sent.
    QTest::mouseClick(view->loginArea()->signInButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(email->errorText(), "This field cannot be empty.");
    EXPECT_EQ(password->errorText(), "This field cannot be empty.");
    typeInto(email, "not-an-address");
    // The message changes from the empty one to this one without another press of the button.
    EXPECT_EQ(email->errorText(), "This field requires a valid email address.");
    // Covers both the refused press and the bad address: neither led to a request.
    EXPECT_TRUE(seenBodies[kSignInPath].isEmpty());

    // A trailing blank passes the check and goes out as typed.
    typeInto(email, QString(kAdminEmail) + " ");
    typeInto(password, kAdminPassword);
    EXPECT_TRUE(email->errorText().isEmpty());
    QTest::mouseClick(view->loginArea()->signInButton(), Qt::LeftButton);
    // The body is recorded while the request is still being answered, so its presence alone
    // doesn't mean the sign-in is over. Waiting for isLoading too lets it finish before the test
    // ends.
    ASSERT_TRUE(waitUntil([&] { return !seenBodies[kSignInPath].isEmpty() && !controller().state->isLoading.value(); }));
    // The refused press sent nothing, so the first recorded body comes from the second press.
    const ValueMap sent = fromJson(seenBodies[kSignInPath].first()).toMap();
    // Compares the whole key list, so an extra field in the request would fail here.
    EXPECT_EQ(sent.keys(), QStringList({"email", "password"}));
    EXPECT_EQ(sent.find("email")->toString(), QString(kAdminEmail) + " ");
    EXPECT_EQ(sent.find("password")->toString(), kAdminPassword);
}

TEST_F(Authentication, TheBoxGrowsWithItsMessagesAndHoldsItsButtonAtEveryWidth) {
    for (const int width : {950, 1280, 1920}) {
        SCOPED_TRACE(width);
        window->resize(width, 720);
        auto* view = new AuthenticationView();
        navigator->resize(window->size());
        navigator->push(view, "/authentication");
        QApplication::processEvents();
        QTest::mouseClick(view->loginArea()->signInButton(), Qt::LeftButton);  // empty: both messages show
        // Showing the messages changes the layout, which can post further layout events; several
        // rounds let the sizes settle.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QWidget* area = view->loginArea();
        QWidget* button = view->loginArea()->signInButton();
        // The button's corner is mapped into the box's own coordinates, where the box's rect
        // starts at (0, 0). Contained then means that no edge sticks out, however deeply the
        // button is nested.
        const QRect buttonInArea(button->mapTo(area, QPoint(0, 0)), button->size());
        EXPECT_TRUE(area->rect().contains(buttonInArea)) << "button " << buttonInArea.x() << "," << buttonInArea.y() << " "
                                                         << buttonInArea.width() << "x" << buttonInArea.height() << " in "
                                                         << area->width() << "x" << area->height();
        // Takes this view off before the next width, which starts with a new one.
        navigator->pop();
        QApplication::processEvents();
    }
}

TEST_F(Authentication, ANarrowWindowShowsTheFormAloneAndSignsInFromIt) {
    window->resize(600, 800);
    navigator->resize(window->size());
    auto* view = new AuthenticationView();
    navigator->push(view, "/authentication");
    QApplication::processEvents();
    // At 600 wide the logo block is hidden, and the form moves to the top left with a margin of 22
    // on both sides.
    EXPECT_FALSE(view->logo()->isVisible());
    EXPECT_EQ(view->loginArea()->geometry().topLeft(), QPoint(22, 22));

    PalvoForm* form = controller().state->formKey;
    qobject_cast<RegularTextField*>(form->field("email"))->setValue(kAdminEmail);
    qobject_cast<RegularTextField*>(form->field("password"))->setValue(kAdminPassword);
    QTest::mouseClick(view->loginArea()->signInButton(), Qt::LeftButton);
    // The click only starts the sign-in and there is nothing to await, so the route is polled
    // until the dashboard is on top.
    ASSERT_TRUE(waitUntil([&] { return navigator->currentRoute() == "/dashboard"; }));
    EXPECT_TRUE(signedIn());

    // Wide again: the logo block is back beside the form.
    navigator->pop();
    // The pop brings the sign-in view back. Window, navigator and view are each given the size, so
    // the check doesn't rely on one passing it to the next.
    window->resize(1280, 720);
    navigator->resize(window->size());
    view->resize(1280, 720);
    QApplication::processEvents();
    EXPECT_TRUE(view->logo()->isVisible());
    // Beside the logo the box is 384 wide, far less than the 1280 window.
    EXPECT_EQ(view->loginArea()->width(), 384);
}

}  // namespace
}  // namespace palvo::test
