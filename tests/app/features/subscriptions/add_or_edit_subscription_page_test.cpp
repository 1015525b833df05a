// The subscription type editor driven like a user: its checks, what a save writes, and when it
// counts as unchanged.
#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/buttons/palvo_text_button.h"
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/drop_down/controller/drop_down_controller.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/features/subscriptions/presentation/pages/add_or_edit_subscription_page.h"
#include "app/features/subscriptions/presentation/pages/subscription_form_rules.h"
#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/components/snack_bar/toast_widget.h"
#include "platform/navigation/overlay.h"
#include "tests/app/features/subscriptions/subscriptions_fixture.h"
#include "tests/support/failing_commits.h"
#include "tests/support/store_faults.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace palvo;
using namespace palvo::test;

namespace {

// Gives null when the form has no field of that name, when the field is of another type, or when
// its editor is not a single line edit. qobject_cast passes a null pointer through, so one check
// at the end is enough.
QLineEdit* line(AddOrEditSubscriptionPage* page, const QString& name) {
    auto* field = qobject_cast<RegularTextField*>(page->form()->field(name));
    return field ? qobject_cast<QLineEdit*>(field->editor()) : nullptr;
}

// Replaces the text by key events, as a user would, so the signals of real editing are sent, which
// setText() would not do in full. An empty text just clears the field. The ASSERT leaves only this
// helper: the calling test goes on after a missing field.
void type(AddOrEditSubscriptionPage* page, const QString& name, const QString& text) {
    QLineEdit* edit = line(page, name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The field is not checked for null, so the name must exist in the form. The text is what the last
// validation left there, so a test has to save or validate first.
QString errorOf(AddOrEditSubscriptionPage* page, const QString& name) { return page->form()->field(name)->errorText(); }

// Clicks the first box with this label, so it toggles rather than switches on: a second call with
// the same label turns the section off again.
void tick(QWidget* page, const QString& label) {
    for (auto* box : page->findChildren<QCheckBox*>())
        if (box->text() == label) return box->click();
    ADD_FAILURE() << "no check box " << label.toStdString();
}

// A stored type under the code "c-1" with most sections filled. The start hour and requireChild
// are left unset, and the tests rely on the amounts: a price of 100, a classic discount of 50 and
// a recurring one of 20. A fresh map is built at each call, so tests may change theirs.
ValueMap premium() {
    SubscriptionTypeValues v;
    v.title = "Premium";
    v.price = "100 RON";
    v.restrictedHour = "22:00";
    v.numberOfSessions = 12;
    v.days = 30;
    v.requirePartner = true;
    v.classicDiscountValue = "50 RON";
    v.classicRecurringPeriod = "3 months";
    v.classicRecurringValue = "20 RON";
    return newSubscriptionTypeEntry("c-1", v);
}

}  // namespace

// Shows the editor inside a real window with its own overlay. A test opens a page, types and
// clicks, then reads the store, the dialog handle and the notice on show to see what came of it.
class EditorTest : public SubscriptionsTest {
protected:
    void SetUp() override {
        SubscriptionsTest::SetUp();
        host.resize(1200, 900);
        host.show();
        // Dialogs and notices need a place to appear, so the overlay and the snack bar are set up
        // before any test opens an editor.
        Overlay::setRoot(overlay);
        CustomSnackBar::instance().init(&host);
    }
    void TearDown() override {
        // The root is global while the overlay dies with this fixture, so it is taken back here,
        // before the members are destroyed. Otherwise the next test would find a dangling pointer.
        Overlay::setRoot(nullptr);
        SubscriptionsTest::TearDown();
    }
    // Opens the editor in the standard dialog, as the subscriptions page does.
    AddOrEditSubscriptionPage* open(const std::optional<ValueMap>& stored = std::nullopt) {
        // A stored entry opens the editor in edit mode with its values filled in, and without one
        // it starts in add mode. The handle of the latest dialog replaces the one before, so
        // `dialog` speaks only for the editor opened last.
        auto* page = stored ? new AddOrEditSubscriptionPage(true, kGym, SubscriptionTypeInputs::fromEntry(*stored))
                            : new AddOrEditSubscriptionPage(false, kGym);
        dialog = PalvoDialogHandler::instance().openDialogPalvo(&host, page);
        return page;
    }
    void save(AddOrEditSubscriptionPage* page) {
        // Goes through the button, so the checks of the form run as they do for a user. The write
        // finishes after this returns, so callers wait for the store, the dialog or isWriting()
        // before they look.
        page->findChild<PalvoRegularButton*>("saveSubscription")->button()->click();
    }
    // Lets a started write finish.
    void settleWrites() {
        // Used where a test expects nothing to be written and so has no condition to wait for. A
        // fixed number of passes gives a wrong write the chance to show up.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    // The notice on show ("title / message"), or the empty text.
    QString shownNotice() const {
        // The cast gives null both when no notice is up and when the current one is not a toast,
        // and either way the text is empty.
        auto* toast = qobject_cast<ToastWidget*>(CustomSnackBar::instance().toastService().current());
        return toast ? toast->title() + " / " + toast->message() : QString();
    }
    ValueMap only(const ValueArray& types) {
        // EXPECT does not stop the test, so an empty array still has to return something: an empty
        // map instead of a read past the end.
        EXPECT_EQ(types.size(), 1u);
        return types.empty() ? ValueMap{} : types[0].toMap();
    }

    // Declared first, since the overlay takes it as parent. Qt deletes the overlay together with
    // the host, so nothing else may delete it. The dialog handle comes last and is therefore
    // destroyed before the window.
    QWidget host;
    Overlay* overlay = new Overlay(&host);
    OverlayHandle dialog;
};

TEST(SubscriptionFormRules, ChecksOfTheFields) {
    // The expected messages are the English texts, and this test has no fixture to load them.
    registerAppLocalizations(QLocale(QStringLiteral("en_US")));
    namespace rules = SubscriptionFormRules;
    // One row per check: the rule's name in the map below, the text typed, and whether it must
    // pass.
    struct Case {
        const char* rule;
        QString value;
        bool passes;
    };
    const std::map<std::string, FieldValidator> validators = {
        {"amount", rules::amountPattern()}, {"hour", rules::hourPattern()}, {"whole", rules::wholeNumber()}};
    // An amount needs a leading digit, at most two decimals, some blank and then RON in capitals
    // with nothing after it. The rows with a trailing line break matter because a plain `$` in a
    // pattern would let them through. Hours need two digits on both sides. The last whole number
    // has only digits but is larger than a 32-bit integer.
    for (const Case& c : std::vector<Case>{
             {"amount", "25.5 RON", true}, {"amount", "100 RON", true}, {"amount", "7 \t RON", true},
             {"amount", "25.555 RON", false}, {"amount", "100RON", false}, {"amount", "100 ron", false},
             {"amount", "100 RON ", false}, {"amount", "100 RON\n", false}, {"amount", "-5 RON", false},
             {"amount", ".5 RON", false}, {"hour", "23:59", true}, {"hour", "00:00", true}, {"hour", "24:00", false},
             {"hour", "7:30", false}, {"hour", "12:60", false}, {"hour", "12:30\n", false}, {"whole", "12", true},
             {"whole", "0", true}, {"whole", "2.5", false}, {"whole", "1e3", false}, {"whole", "-3", false},
             {"whole", " 4", false}, {"whole", "99999999999", false}}) {
        // A validator answers with its message, and an empty message means the value passed.
        const QString message = validators.at(c.rule)(c.value);
        EXPECT_EQ(message.isEmpty(), c.passes) << c.rule << " \"" << c.value.toStdString() << "\"";
    }
    EXPECT_EQ(rules::wholeNumber()("2.5"), "Value must be numeric.");
    EXPECT_EQ(rules::amountPattern()("100RON"), "You should follow these examples-> 100 RON or 25.5 RON");

    const QString tooHigh = "The discount is higher than the full price";
    // A discount equal to the price is allowed and one a cent higher is not. Amounts are compared
    // as numbers, so 25.5 and 25.50 are equal although their texts differ.
    EXPECT_EQ(rules::priceLowerThanNormalVerification("100 RON", "100 RON"), "");
    EXPECT_EQ(rules::priceLowerThanNormalVerification("100 RON", "100.01 RON"), tooHigh);
    EXPECT_EQ(rules::priceLowerThanNormalVerification("25.5 RON", "25.50 RON"), "");
    EXPECT_EQ(rules::priceLowerThanNormalVerification("price?", "500 RON"), "");  // the price field says why
    // The price is handed over as a function, not as a text, so a check can read what the price is
    // at that moment. An empty field is reported as empty rather than as a broken pattern, and the
    // comparison comes into play once the amount is well formed.
    const auto discount = rules::discountChecks([] { return QStringLiteral("100 RON"); });
    EXPECT_EQ(discount(""), "This field cannot be empty.");
    EXPECT_EQ(discount("10RON"), "You should follow these examples-> 100 RON or 25.5 RON");
    EXPECT_EQ(discount("101 RON"), tooHigh);
}

TEST_F(EditorTest, AddModeWithEverySectionOffWritesNullsAndClosesTheDialog) {
    auto* page = open();
    type(page, "title-subscription", "Basic");
    type(page, "price-subscription", "100 RON");
    save(page);
    ASSERT_TRUE(waitUntil([&] { return !storedTypes().empty(); }));
    // only() returns by value. Binding the result to a const reference keeps that copy alive to
    // the end of the test, and it does not follow later changes in the store.
    const ValueMap& entry = only(storedTypes());
    EXPECT_EQ(*entry.find("title"), Value("Basic"));
    EXPECT_EQ(*entry.find("price"), Value("100 RON"));
    // Title, price and code are the only values an editor with every section off may write. Any
    // other key in the entry must hold null, not an empty text, zero or false.
    for (const auto& [key, value] : entry) {
        if (key == "title" || key == "price" || key == "subscriptionCode") continue;
        EXPECT_TRUE(value.isNull()) << key.toStdString();
    }
    // The form of a random UUID: the third group starts with 4 and the fourth with 8, 9, a or b.
    // The anchored pattern also rules out the braces that QUuid::toString() adds by default.
    static const QRegularExpression uuid4(
        QRegularExpression::anchoredPattern("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    const QString code = entry.find("subscriptionCode")->toString();
    EXPECT_TRUE(uuid4.match(code).hasMatch()) << code.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !dialog.isOpen(); }));

    // Each editor makes its own code.
    auto* second = open();
    // The same title and price as before, so that the code is what tells the two entries apart and
    // equal values do not merge them.
    type(second, "title-subscription", "Basic");
    type(second, "price-subscription", "100 RON");
    save(second);
    ASSERT_TRUE(waitUntil([&] { return storedTypes().size() == 2; }));
    EXPECT_NE(storedTypes().at(1).toMap().find("subscriptionCode")->toString(), code);
}

// A create that failed is told as the other writes tell it (one whose answer was lost may have been
// saved), and the editor stays open with its values; saving again from it writes the same type under
// the same code, with the values of the last save, never a second type.
TEST_F(EditorTest, AFailedCreateIsToldAndSavingAgainWritesTheSameType) {
    // Wraps an in-memory store so that its commits can be made to fail on demand. It becomes the
    // default before an editor is opened, so the writes below go through it.
    const auto failing = std::make_shared<FailingCommits>(SqliteBackend::openInMemory());
    Firestore::setDefault(failing);
    const QString notSaved = "Error / The subscription type could not be saved. ";
    // The flag after the error says whether the commit reaches the store although the caller is
    // told it failed. It is true for the lost answer alone, and that case gets a warning instead
    // of an error.
    const FailedCommit cases[] = {
        {"answer lost", FirestoreError(FirestoreError::Code::MaybeSaved, "no answer"), true,
         "Warning / The database did not confirm the change in time: it may have been saved. Check before making it again."},
        {"store unreachable", FirestoreError(FirestoreError::Code::Unavailable, "no answer"), false,
         notSaved + "The service cannot be reached. Check your connection and try again."},
        {"disk full", storeFaultError(StoreFault::diskFull), false, notSaved + storeFaultWords(StoreFault::diskFull)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this wait shownNotice() could read the toast of the case before and pass or fail
        // for the wrong reason. The clock moves in steps with events handled in between, so that
        // timers can run out one after another.
        for (int i = 0; i < 20; ++i) {  // the last case's notice goes
            clock::advance(1000);
            QCoreApplication::processEvents();
        }
        setTypes({});
        auto* page = open();
        type(page, "title-subscription", "Basic");
        type(page, "price-subscription", "100 RON");
        failing->failWith(c.error, c.landed);
        save(page);
        // Waits for the write to end and not for a stored type, since two of the three cases store
        // nothing.
        ASSERT_TRUE(waitUntil([&] { return !page->isWriting(); }));
        // From here on commits succeed, so the second save below is an ordinary one.
        failing->heal();
        EXPECT_EQ(shownNotice(), c.notice);
        EXPECT_TRUE(dialog.isOpen());
        EXPECT_EQ(storedTypes().size(), c.landed ? 1u : 0u);

        // The new price shows which save won. After a lost answer a type at 100 RON is already
        // stored, so the second save has to replace it: a new code would leave two types and fail
        // the check in only().
        type(page, "price-subscription", "120 RON");
        save(page);
        ASSERT_TRUE(waitUntil([&] { return !dialog.isOpen(); }));
        const ValueMap entry = only(storedTypes());
        EXPECT_EQ(*entry.find("title"), Value("Basic"));
        EXPECT_EQ(*entry.find("price"), Value("120 RON"));
    }
}

// An edit or a delete that failed is told as a failed create is; the editor stays open with its values
// (and the delete's confirmation with it), so the user can try again.
TEST_F(EditorTest, AFailedEditOrDeleteIsToldAndTheEditorStays) {
    const auto failing = std::make_shared<FailingCommits>(SqliteBackend::openInMemory());
    Firestore::setDefault(failing);
    const QString maybeSaved =
        "Warning / The database did not confirm the change in time: it may have been saved. Check before making it again.";
    const QString unreachable = "The service cannot be reached. Check your connection and try again.";
    const QString notSaved = "Error / The subscription type could not be saved. ";
    const QString notDeleted = "Error / The subscription type could not be deleted. ";
    const FirestoreError lost(FirestoreError::Code::MaybeSaved, "no answer");
    const FirestoreError away(FirestoreError::Code::Unavailable, "no answer");
    // `remove` picks between deleting and editing, and `landed` says whether the change reaches
    // the store in spite of the error.
    struct Case {
        std::string name;
        bool remove;
        FirestoreError error;
        bool landed;
        QString notice;
    };
    std::vector<Case> cases = {
        {"edit, answer lost", false, lost, true, maybeSaved},
        {"edit, store unreachable", false, away, false, notSaved + unreachable},
        {"delete, answer lost", true, lost, true, maybeSaved},
        {"delete, store unreachable", true, away, false, notDeleted + unreachable},
    };
    // Adds an edit and a delete for each of the two store faults, which makes eight cases with the
    // four above. The notices differ only in the first sentence, by what was tried.
    for (const auto& [fault, name] :
         {std::pair{StoreFault::diskFull, "disk full"}, std::pair{StoreFault::readOnly, "read-only"}}) {
        cases.push_back({std::string("edit, store ") + name, false, storeFaultError(fault), false,
                         notSaved + storeFaultWords(fault)});
        cases.push_back({std::string("delete, store ") + name, true, storeFaultError(fault), false,
                         notDeleted + storeFaultWords(fault)});
    }
    // findChildren also returns dialogs that are hidden but not yet deleted, so only a visible one
    // counts as open. The answer is null when there is none.
    const auto shownConfirmation = [&]() -> SimpleAlertDialogWithTwoButtons* {
        for (auto* confirm : host.findChildren<SimpleAlertDialogWithTwoButtons*>())
            if (confirm->isVisible()) return confirm;
        return nullptr;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 20; ++i) {  // the last case's notice goes
            clock::advance(1000);
            QCoreApplication::processEvents();
        }
        // The store and the editor start from the same entry in every case, whatever the case
        // before has changed or removed.
        setTypes({premium()});
        auto* page = open(premium());
        failing->failWith(c.error, c.landed);
        if (c.remove) {
            // This button only brings up the confirmation. The delete itself starts with
            // "Continue", which is found by its text among the dialog's buttons.
            page->findChild<QToolButton*>("deleteSubscription")->click();
            ASSERT_NE(shownConfirmation(), nullptr);
            for (auto* b : shownConfirmation()->findChildren<PalvoTextButton*>())
                if (b->button()->text() == "Continue") b->button()->click();
        } else {
            // The title has to change, because saving an unchanged form warns and writes nothing,
            // and then the commit meant to fail would never run.
            type(page, "title-subscription", "Premium+");
            save(page);
        }
        ASSERT_TRUE(waitUntil([&] { return !page->isWriting(); }));
        failing->heal();
        EXPECT_EQ(shownNotice(), c.notice);
        EXPECT_TRUE(dialog.isOpen());
        EXPECT_EQ(shownConfirmation() != nullptr, c.remove);
        const ValueArray stored = storedTypes();
        // An empty title stands for a store without types. A change that did not land leaves
        // "Premium", a delete that landed leaves nothing, and an edit that landed leaves
        // "Premium+".
        const QString title = stored.empty() ? QString() : stored.at(0).toMap().find("title")->toString();
        EXPECT_EQ(title, !c.landed ? "Premium" : c.remove ? "" : "Premium+");

        // The confirmation lies over the editor, so it goes first. Both must be gone before the
        // next case, or its search for a visible confirmation could find this one.
        if (SimpleAlertDialogWithTwoButtons* confirm = shownConfirmation()) overlay->closeContaining(confirm);
        dialog.close();
    }
}

TEST_F(EditorTest, ADoublePressCreatesOneType) {
    auto* page = open();
    type(page, "title-subscription", "Basic");
    type(page, "price-subscription", "100 RON");
    save(page);
    // The second press comes before any event is handled, so the first save has had no chance to
    // close the dialog.
    save(page);
    ASSERT_TRUE(waitUntil([&] { return !storedTypes().empty(); }));
    // The first type is already stored here. Stopping at once would miss a second write that is
    // still on its way.
    settleWrites();
    EXPECT_EQ(storedTypes().size(), 1u);
}

TEST_F(EditorTest, InvalidShownFieldsBlockTheSaveAndHiddenOnesDoNot) {
    auto* page = open();
    type(page, "title-subscription", "Basic");
    type(page, "price-subscription", "100 RON");
    tick(page, "Restricted end hour");
    type(page, "limit-hour-subscription", "25:00");
    tick(page, "Number of sessions");
    // A fraction, an exponent and a sign: each could be read as a number, but none is a plain
    // count. The end hour stays invalid all the while, so its message is checked once after the
    // loop.
    for (const QString bad : {"2.5", "1e3", "-3"}) {
        type(page, "number-of-sessions-subscription", bad);
        save(page);
        settleWrites();
        EXPECT_EQ(errorOf(page, "number-of-sessions-subscription"), "Value must be numeric.") << bad.toStdString();
    }
    EXPECT_EQ(errorOf(page, "limit-hour-subscription"), "You should follow the pattern -> 15:30");
    EXPECT_TRUE(storedTypes().empty());

    // The start hour has a field of its own: an invalid end hour is not hidden behind a valid start.
    tick(page, "Restricted start hour");
    type(page, "limit-hour-start-subscription", "06:00");
    EXPECT_NE(page->form()->field("limit-hour-start-subscription"), page->form()->field("limit-hour-subscription"));
    // With the sessions corrected and a valid start hour, the end hour of 25:00 is the one thing
    // left that can block the save.
    type(page, "number-of-sessions-subscription", "12");
    save(page);
    settleWrites();
    EXPECT_TRUE(storedTypes().empty());

    tick(page, "Restricted end hour");  // off: its invalid text no longer counts and is not written
    save(page);
    ASSERT_TRUE(waitUntil([&] { return !storedTypes().empty(); }));
    const ValueMap& entry = only(storedTypes());
    // The section that was switched off is written as null although its field still holds "25:00".
    // The session count is stored as a number, not as the text that was typed.
    EXPECT_TRUE(entry.find("restrictedHour")->isNull());
    EXPECT_EQ(*entry.find("restrictedHourStart"), Value("06:00"));
    EXPECT_EQ(*entry.find("numberOfSessions"), Value(12));
}

TEST_F(EditorTest, TheDiscountIsComparedWithThePriceInTheForm) {
    setTypes({premium()});
    auto* page = open(premium());
    // At 40 RON the discount of 50 is too high while the recurring one of 20 still fits, so only
    // the first field gets a message. At 50 RON the discount equals the price, and the form passes
    // again.
    type(page, "price-subscription", "40 RON");
    EXPECT_FALSE(page->validateShownFields());
    EXPECT_EQ(errorOf(page, "classic-discount-field"), "The discount is higher than the full price");
    EXPECT_EQ(errorOf(page, "classic-recurring-discount-field"), "");
    type(page, "price-subscription", "50 RON");
    EXPECT_TRUE(page->validateShownFields());
}

TEST_F(EditorTest, WhatCountsAsUnchanged) {
    setTypes({premium()});
    auto* page = open(premium());
    EXPECT_TRUE(page->_isNotChangedForm());

    type(page, "title-subscription", "Premium+");
    EXPECT_FALSE(page->_isNotChangedForm());
    // Typing the old title back makes the form unchanged again: the values are compared with the
    // stored ones, and having been edited does not count.
    type(page, "title-subscription", "Premium");
    EXPECT_TRUE(page->_isNotChangedForm());

    // A text section turned off and on keeps its text.
    tick(page, "Number of sessions");
    EXPECT_FALSE(page->_isNotChangedForm());
    tick(page, "Number of sessions");
    EXPECT_TRUE(page->_isNotChangedForm());

    // The period box chooses the first period again, which differs from the stored four weeks.
    tick(page, "Period");
    tick(page, "Period");
    // The chosen period is kept in the controller's state, not in a text field of the form, so it
    // is read from there.
    EXPECT_EQ(controllers().find<SubscriptionsController>().state().selectedDays.value(),
              DropDownController::instance().getOnlyDropDownTexts().first());
    EXPECT_FALSE(page->_isNotChangedForm());
}

TEST_F(EditorTest, EditWithoutAChangeWarnsAndWritesNothing) {
    setTypes({premium()});
    auto* page = open(premium());
    save(page);
    settleWrites();
    EXPECT_EQ(storedTypes(), ValueArray{premium()});
    // The editor and the warning over it. The editor must not close when nothing was saved.
    EXPECT_EQ(overlay->openCount(), 2);
    EXPECT_NE(host.findChild<SimpleAlertDialogWithOneButton*>(), nullptr);
}

TEST_F(EditorTest, AStoredFalseFlagCountsAsAChangeAndIsWrittenAsNull) {
    ValueMap stored = premium();
    stored.set("requireChild", false);
    setTypes({stored});
    auto* page = open(stored);
    // An unticked box is written as null, so a stored false already differs from what a save would
    // write, before the user touches anything.
    EXPECT_FALSE(page->_isNotChangedForm());
    save(page);
    ASSERT_TRUE(waitUntil([&] { return *only(storedTypes()).find("requireChild") != Value(false); }));
    // The box that is ticked must come through the same save as true.
    EXPECT_EQ(*only(storedTypes()).find("requirePartner"), Value(true));
}

// A period the table lacks opens with the box on and nothing chosen; saving another change keeps it.
TEST_F(EditorTest, AStoredPeriodTheTableLacksIsKept) {
    // One number that is not among the periods and one value that is no number, so that both the
    // value and its type have to survive the save.
    for (const Value& days : {Value(45), Value("monthly")}) {
        ValueMap stored = premium();
        stored.set("days", days);
        setTypes({stored});
        auto* page = open(stored);
        const auto& state = controllers().find<SubscriptionsController>().state();
        EXPECT_TRUE(state.isDaysEnabled.value());
        EXPECT_EQ(state.selectedDays.value(), "");
        // Nothing chosen would normally differ from a stored period. Here it must not, or merely
        // opening such a type would count as a change.
        EXPECT_TRUE(page->_isNotChangedForm());
        type(page, "title-subscription", "Renamed");
        save(page);
        ASSERT_TRUE(waitUntil([&] { return *only(storedTypes()).find("title") == Value("Renamed"); }));
        // The title is changed only so that a save takes place. The period must then be written
        // back as it was, not as null or as the first one in the list.
        EXPECT_EQ(*only(storedTypes()).find("days"), days) << toDebugString(days).toStdString();
    }
}

TEST_F(EditorTest, DeleteAsksFirstAndClosesBothDialogsOnceRemoved) {
    setTypes({premium()});
    auto* page = open(premium());
    page->findChild<QToolButton*>("deleteSubscription")->click();
    // The dialog may be deleted while the test still holds it, and the QPointer then reads as
    // null.
    QPointer<SimpleAlertDialogWithTwoButtons> confirm = host.findChild<SimpleAlertDialogWithTwoButtons*>();
    ASSERT_FALSE(confirm.isNull());
    PalvoTextButton* proceed = nullptr;
    for (auto* b : confirm->findChildren<PalvoTextButton*>())
        if (b->button()->text() == "Continue") proceed = b;
    ASSERT_NE(proceed, nullptr);

    // Removed by another console meanwhile: nothing matches, so both dialogs stay, under the notice.
    setTypes({});
    proceed->button()->click();
    // The editor, the confirmation and the notice on top make three.
    ASSERT_TRUE(waitUntil([&] { return overlay->openCount() == 3; })) << "no notice over the two dialogs";

    setTypes({premium(), storedType("c-2", "Other")});
    // The same button is pressed again, so a delete that found nothing must leave the confirmation
    // usable.
    proceed->button()->click();
    ASSERT_TRUE(waitUntil([&] { return storedTypes().size() == 1; }));
    // A closed confirmation may be deleted already or only hidden, and both count as closed.
    EXPECT_TRUE(waitUntil([&] { return !dialog.isOpen() && (!confirm || !confirm->isVisible()); }));
    // The delete goes by the code: "c-1" is gone and the other type is left untouched.
    EXPECT_EQ(storedTypes(), ValueArray{storedType("c-2", "Other")});
}
