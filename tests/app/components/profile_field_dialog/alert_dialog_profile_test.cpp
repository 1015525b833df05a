// The profile-field edit dialog driven as a user would: open from a row, type, validate, update, and
// what reaches the store.
#include "tests/app/core/common_datasources/shared_fixtures.h"

#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/containers/decorated_box.h"
#include "app/components/dialogs/change_data_modals_profile/alert_dialog_profile.h"
#include "app/components/text_fields/regular_phone_number_text_field.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/components/wheel_date_picker/wheel_date_picker.h"
#include "app/core/common_datasources/change_profile_field_datasource/change_profile_data_api.h"
#include "app/core/common_datasources/get_user_datasource/get_user_datasource.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace palvo::test {
namespace {

// Puts an administrator and a member into the store and drives the dialog through the row that
// opens it. The helpers follow the user's path: openFromRow() taps, type() and pressUpdate() edit,
// and stored() reads back what was written.
class ProfileFieldDialog : public SharedServicesFixture {
protected:
    void SetUp() override {
        SharedServicesFixture::SetUp();
        // Both documents have to exist before getAdmin(), which loads the administrator whose
        // profile the tests later watch through user().admin.
        store("admins/a1", adminDocument("a1"));
        store("users/u1", memberDocument("u1", "ion@palvo.test"));
        await(GetUserDataSource::instance().getAdmin("a1"));
        window->show();
    }

    // Taps an editable row and gives the dialog it opened.
    AlertDialogProfile* openFromRow(DisplayDataButton::Options row) {
        // Set here for every row, so a test for a row that cannot be edited has to build its own
        // button.
        row.editable = true;
        auto* button = new DisplayDataButton(std::move(row), window.get());
        button->show();
        QTest::mouseClick(button->card(), Qt::LeftButton);
        return openDialog();
    }
    // Null both when no modal is open and when the topmost one is something else, such as the date
    // picker. The tests read null as "the dialog has closed".
    AlertDialogProfile* openDialog() const {
        OverlayEntry* top = overlay->topModal();
        return top ? qobject_cast<AlertDialogProfile*>(top->content()) : nullptr;
    }
    static QLineEdit* lineOf(AlertDialogProfile* dialog) { return dialog->input()->findChild<QLineEdit*>(); }
    // Replaces the whole text with key events, as a user would. QLineEdit::setText() would skip
    // validators and the textEdited signal.
    static void type(AlertDialogProfile* dialog, const QString& text) {
        QLineEdit* line = lineOf(dialog);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }
    static void pressUpdate(AlertDialogProfile* dialog) {
        QTest::mouseClick(dialog->updateButton()->button(), Qt::LeftButton);
    }
    bool busy() { return controllers().find<UpdateDataController>().isLoading.value(); }
    // Gives a marker text for a field the document lacks, so a missing field can be told from one
    // stored as null, which compares equal to Value().
    Value stored(const QString& path, const QString& key) {
        const DocumentSnapshot document = read(path);
        const Value* value = document.field(key);
        return value ? *value : Value("<absent>");
    }
};

TEST_F(ProfileFieldDialog, AdministratorsOwnFieldIsSavedAndTheProfileReloaded) {
    AlertDialogProfile* dialog =
        openFromRow({.source = "Profile", .fieldKey = "city", .label = "City", .value = "Cluj", .initialTextValue = "Cluj", .uid = "a1"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(lineOf(dialog)->text(), "Cluj");
    type(dialog, "Brasov");
    pressUpdate(dialog);
    EXPECT_EQ(openDialog(), nullptr) << "the administrator's own edit closes at once";
    // The dialog closed without waiting for the save, so the new city has to be waited for; it
    // shows up once the profile has been loaded again.
    ASSERT_TRUE(waitUntil([&] { return user().admin.value().city == "Brasov"; }));
    EXPECT_EQ(stored("admins/a1", "city"), Value("Brasov"));
    // Only the edited field may change; the rest of the document must survive the update.
    EXPECT_EQ(stored("admins/a1", "name"), Value("Ana Pop"));
    EXPECT_FALSE(busy());
    EXPECT_EQ(logs.filter("Data updated: \n city : Brasov").size(), 1);
}

TEST_F(ProfileFieldDialog, MembersFieldIsSavedAndTheDialogClosesAfterTheReload) {
    QList<RegularUserModel> reloaded;
    bool openWhenReloaded = false;
    // Notes whether the dialog is open at the very moment the member arrives. Looking afterwards
    // could not tell the order, since the dialog is closed by then.
    const Subscription watch = ever(ChangeProfileDataApi::shared().reloadedMember, [&](const RegularUserModel& member) {
        reloaded << member;
        openWhenReloaded = openDialog() != nullptr;
    });
    // isTriggerFromAdminsMembers sends the write to users/<uid> instead of admins/<uid>; the
    // checks below look at both documents.
    AlertDialogProfile* dialog = openFromRow({.source = "Profile", .fieldKey = "partnerEmail", .label = "Partner email",
                                              .value = "", .isTriggerFromAdminsMembers = true, .uid = "u1"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(lineOf(dialog)->text(), "") << "no initial text: the dialog starts empty";
    type(dialog, "maria@palvo.test");
    pressUpdate(dialog);
    ASSERT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    EXPECT_TRUE(openWhenReloaded) << "the dialog closes only after the member is reloaded";
    EXPECT_EQ(stored("users/u1", "partnerEmail"), Value("maria@palvo.test"));
    EXPECT_EQ(stored("users/u1", "email"), Value("ion@palvo.test"));
    EXPECT_EQ(stored("admins/a1", "partnerEmail"), Value("<absent>"));
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(reloaded[0].partnerEmail, "maria@palvo.test");
}

TEST_F(ProfileFieldDialog, WritesThatCannotLandShowAnErrorAndKeepTheDialog) {
    const struct {
        const char* what;
        std::optional<QString> uid;
        QString removedPath;
    } cases[] = {
        {"member removed meanwhile", QString("u1"), "users/u1"},
        {"member row without an id", std::nullopt, ""},
    };
    // The order of the cases matters: the member removed in the first round stays removed in the
    // second, so the check that users/u1 does not exist holds in both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.removedPath.isEmpty()) await(Firestore::instance().doc(c.removedPath).remove());
        AlertDialogProfile* dialog = openFromRow({.source = "Profile", .fieldKey = "childName", .label = "Children",
                                                  .isTriggerFromAdminsMembers = true, .uid = c.uid});
        ASSERT_NE(dialog, nullptr);
        type(dialog, "Ana");
        pressUpdate(dialog);
        // Waits for the end of the loading state and for the notice, because the failure arrives
        // later than the click.
        ASSERT_TRUE(waitUntil([&] { return !busy() && !shownNotice().isEmpty(); }));
        EXPECT_EQ(shownNotice(), "Error / Something went wrong");
        EXPECT_EQ(openDialog(), dialog);
        EXPECT_FALSE(read("users/u1").exists()) << "no stub document";
        EXPECT_EQ(stored("admins/a1", "childName"), Value("<absent>")) << "never the administrator's document";
        // The failed update left the dialog open, so it is closed by hand before the next row is
        // tapped.
        overlay->topModal()->close();
        // Moves the clock past the notice's display time and both fades. A notice left from this
        // round would satisfy the next round's wait too early.
        clock::advance(ToastService::kShownMs + 2 * ToastService::kFadeMs + 10);  // the notice goes
    }
}

TEST_F(ProfileFieldDialog, RequiredTextBlocksTheUpdate) {
    AlertDialogProfile* dialog = openFromRow({.source = "Profile", .fieldKey = "name", .label = "Name",
                                              .value = "Ana Pop", .initialTextValue = "Ana Pop", .uid = "a1"});
    ASSERT_NE(dialog, nullptr);
    // Blanks alone count as empty, so this must be refused just like no text at all.
    type(dialog, "   ");
    pressUpdate(dialog);
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_EQ(dialog->input()->errorText(), "This field cannot be empty.");
    // Gives a write that was wrongly started time to land; checking at once could miss it.
    QTest::qWait(50);
    EXPECT_EQ(stored("admins/a1", "name"), Value("Ana Pop"));
}

TEST_F(ProfileFieldDialog, DateOfBirthIsPickedOnTheWheelsAndStoredAtLocalMidnight) {
    AlertDialogProfile* dialog = openFromRow({.source = "Profile", .fieldKey = "date_of_birth", .label = "Date of birth",
                                              .value = "5 March 1990", .initialTextValue = "05/03/1990", .uid = "a1"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(lineOf(dialog)->text(), "") << "starts empty whatever the row shows";
    pressUpdate(dialog);
    EXPECT_EQ(dialog->input()->errorText(), "This field cannot be empty.");

    // Two picks in a row show that the second replaces the first: 1985 is kept for a while, but
    // only 1990 is saved.
    for (const QDate date : {QDate(1985, 7, 1), QDate(1990, 3, 5)}) {
        QTest::mouseClick(lineOf(dialog), Qt::LeftButton);
        auto* picker = qobject_cast<WheelDatePicker*>(overlay->topModal()->content());
        ASSERT_NE(picker, nullptr);
        // Holds in the second round too, so the picker does not open on the date picked before.
        EXPECT_EQ(picker->date(), QDate(2024, 3, 22)) << "starts today";
        picker->setDate(date);
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
        // The dialog keeps the date as day-month-year text, such as "05-03-1990", apart from the
        // text shown in its field.
        ASSERT_TRUE(waitUntil([&] { return dialog->keptDate() == date.toString("dd-MM-yyyy"); }));
        EXPECT_EQ(openDialog(), dialog);
    }
    EXPECT_TRUE(lineOf(dialog)->text().contains("1990")) << lineOf(dialog)->text().toStdString();
    pressUpdate(dialog);
    ASSERT_TRUE(waitUntil([&] { return user().admin.value().date_of_birth.has_value(); }));
    // QDateTime without a time zone means local time, so the expected seconds follow the zone of
    // the machine that runs the test.
    EXPECT_EQ(stored("admins/a1", "date_of_birth"), Value(Timestamp{QDateTime(QDate(1990, 3, 5), QTime(0, 0)).toSecsSinceEpoch(), 0}));
}

TEST_F(ProfileFieldDialog, PhoneFieldSavesTheInternationalNumber) {
    AlertDialogProfile* empty = openFromRow({.source = "Profile", .fieldKey = "phone_number", .label = "Phone number", .uid = "a1"});
    ASSERT_NE(empty, nullptr);
    // With no number given, the data is just the country prefix. That is not empty, yet Update
    // must still refuse it.
    EXPECT_EQ(empty->getData(), "+40");
    pressUpdate(empty);
    EXPECT_EQ(openDialog(), empty) << "no national number yet";
    overlay->topModal()->close();

    AlertDialogProfile* dialog = openFromRow({.source = "Profile", .fieldKey = "phone_number", .label = "Phone number",
                                              .initialTextValue = "+40721234567", .uid = "a1"});
    ASSERT_NE(dialog, nullptr);
    // Overwrites the stored number first, so the match below can only come from the dialog's
    // update and not from what the document held before.
    await(Firestore::instance().doc("admins/a1").update({{"phone_number", "old"}}));
    pressUpdate(dialog);
    ASSERT_TRUE(waitUntil([&] { return stored("admins/a1", "phone_number") == Value("+40721234567"); }));
}

TEST_F(ProfileFieldDialog, MemberOriginOnlyCloses) {
    // Same field and uid as an ordinary edit; only the source differs, and with "Member" Update
    // closes the dialog and writes nothing.
    AlertDialogProfile* dialog = openFromRow({.source = "Member", .fieldKey = "name", .label = "Name",
                                              .initialTextValue = "Other", .uid = "a1"});
    ASSERT_NE(dialog, nullptr);
    pressUpdate(dialog);
    EXPECT_EQ(openDialog(), nullptr);
    // The dialog is already closed, so a late write would go unnoticed without this pause.
    QTest::qWait(50);
    EXPECT_EQ(stored("admins/a1", "name"), Value("Ana Pop"));
}

TEST_F(ProfileFieldDialog, NonEditableRowIgnoresTapsWhateverIconItShows) {
    // Built directly because openFromRow() would make it editable. The icon is shown all the same,
    // so having an icon must not be taken as a sign that the row reacts to taps.
    auto* row = new DisplayDataButton({.source = "Profile", .fieldKey = "name", .editable = false, .label = "Name",
                                       .value = "Ana", .showIconWithoutEdit = true},
                                      window.get());
    row->show();
    EXPECT_NE(row->icon(), nullptr);
    QTest::mouseClick(row->card(), Qt::LeftButton);
    EXPECT_EQ(overlay->topModal(), nullptr);
}

TEST_F(ProfileFieldDialog, RowHeightFollowsTheTexts) {
    const QString longLabel(19, 'L');
    const struct {
        QString label, value;
        bool blockScaling, fixed;
    } cases[] = {{"Name", "Ana", false, true},
                 {longLabel, "Ana", false, false},
                 {longLabel, QString(60, 'v'), true, true}};
    for (const auto& c : cases) {
        DisplayDataButton row({.label = c.label, .value = c.value, .blockScaling = c.blockScaling});
        // The height is fixed only when minimum and maximum are both 64; either one alone would
        // still let the row grow or shrink.
        EXPECT_EQ(row.card()->minimumHeight() == 64 && row.card()->maximumHeight() == 64, c.fixed) << c.label.toStdString();
    }
}

TEST_F(ProfileFieldDialog, DateTextsThatAreNotDatesWriteNothing) {
    // A text with slashes and single digits, a day that February does not have, and no text at
    // all.
    for (const QString bad : {"5/3/1990", "31-02-1990", ""}) {
        SCOPED_TRACE(bad.toStdString());
        await(ChangeProfileDataApi::shared().updateProfileDataApi(bad, "date_of_birth", false, "a1"));
        // The administrator's document carries this field as null, so an untouched field equals
        // Value() and not the marker that stored() gives for a missing one.
        EXPECT_EQ(stored("admins/a1", "date_of_birth"), Value());
        EXPECT_FALSE(busy());
    }
    EXPECT_EQ(errorLogs().filter("Error while update data for key date_of_birth with value 5/3/1990\nError ").size(), 1);
    // Dots are accepted as separators and the day comes first, so "05.03.1990" is stored as 5
    // March.
    await(ChangeProfileDataApi::shared().updateProfileDataApi("05.03.1990", "date_of_birth", false, "a1"));
    EXPECT_EQ(stored("admins/a1", "date_of_birth"), Value(Timestamp{QDateTime(QDate(1990, 3, 5), QTime(0, 0)).toSecsSinceEpoch(), 0}));
}

TEST_F(ProfileFieldDialog, TextTypedAtOnceLandsInTheField) {
    window->activateWindow();
    // Keys go to the focus widget, and there is none until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        QString key, initial, typed, expected;
    } cases[] = {{"city", "Cluj", "x", "Clujx"}, {"phone_number", "+40721234", "567", "+40721234567"}};
    for (const auto& c : cases) {
        AlertDialogProfile* dialog =
            openFromRow({.source = "Profile", .fieldKey = c.key, .label = c.key, .initialTextValue = c.initial, .uid = "a1"});
        ASSERT_NE(dialog, nullptr) << c.key.toStdString();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << c.key.toStdString();
        // Puts the cursor behind the initial text, so that "Cluj" and "x" make "Clujx" wherever
        // the cursor stood when the dialog opened.
        QTest::keyClick(focused, Qt::Key_End);
        QTest::keyClicks(focused, c.typed);
        // For the phone field value() is the full international number: "+40721234" with "567"
        // typed gives "+40721234567".
        EXPECT_EQ(dialog->input()->value(), c.expected) << c.key.toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The dialog has to be gone before the next round, or the next row would be tapped while a
        // modal is still open.
        ASSERT_TRUE(waitUntil([&] { return openDialog() == nullptr; }));
    }
}

}  // namespace
}  // namespace palvo::test
