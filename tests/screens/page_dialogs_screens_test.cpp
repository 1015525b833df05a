// Every page dialog of the console, opened the way its button opens it, takes what the user types at
// once into its first field; Tab goes on through the fields in the order they are shown.
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/features/info_and_details_section/presentation/pages/info_entry_pages.h"
#include "app/features/news_feed/presentation/widgets/add_post_view.h"
#include "app/features/profile/presentation/widgets/change_password_dialog.h"
#include "app/features/subscriptions/presentation/pages/add_or_edit_subscription_page.h"
#include "platform/navigation/overlay.h"
#include "tests/app/features/subscriptions/subscriptions_fixture.h"
#include "tests/screens/demo_gym_screens.h"

#include <QTest>
#include <functional>

using namespace palvo;
using namespace palvo::test;

namespace {

// Looks through the page's descendants at any depth and returns the value of the first field with
// that name. An unknown name adds a failure and gives a null string; ADD_FAILURE does not stop the
// test, so the caller's comparison still runs.
QString fieldValue(QWidget* page, const QString& name) {
    for (FormField* field : page->findChildren<FormField*>())
        if (field->fieldName() == name) return field->value();
    ADD_FAILURE() << "no field " << name.toStdString();
    return {};
}

}  // namespace

class PageDialogs : public DemoGymScreens {
protected:
    void SetUp() override {
        DemoGymScreens::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so this check keeps
        // the steps below from running on a half-built fixture.
        if (HasFatalFailure()) return;
        registerSubscriptions();
        window = std::make_unique<QWidget>();
        // The window is the overlay's parent and owns it, so this pointer must not be used after
        // TearDown resets the window.
        overlay = new Overlay(window.get());
        window->resize(1280, 720);
        window->show();
        window->activateWindow();
        // Key presses follow the focus, and focusWidget() is null while no window of the
        // application is active, so no test may open a dialog before this wait succeeds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();  // the pages go before the controllers they watch
        DemoGymScreens::TearDown();
    }
    // Opens `page` as its button does and types `keys` at once, without clicking anywhere.
    void openAndType(QWidget* page, const QString& keys) {
        const OverlayHandle handle = PalvoDialogHandler::instance().openDialogPalvo(window.get(), page);
        ASSERT_TRUE(handle.isOpen());
        // The keys go to whichever widget has the focus once the dialog is open, not to a field
        // found by name. A dialog that puts the focus elsewhere therefore shows up as a wrong
        // value in the expected field.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, keys);
    }
    // Needs a focused widget to receive Escape, then waits until the overlay has no modal left, so
    // the next case starts with nothing open.
    void closeDialog() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return overlay->topModal() == nullptr; }));
    }

    std::unique_ptr<QWidget> window;
    Overlay* overlay = nullptr;
    // The password dialogs hold its address. It is destroyed before `window` in member order,
    // which is fine because TearDown has already deleted the window by then.
    Rx<bool> idle{false};
};

TEST_P(PageDialogs, TextTypedAtOnceLandsInTheFirstField) {
    SubscriptionTypeInputs premium;
    premium.subscriptionCode = "c-1";
    premium.title = "Premium";
    premium.price = "250 RON";
    const struct {
        const char* dialog;
        // A factory instead of a widget, so each page is built only when its turn comes, after the
        // dialog before it has closed.
        std::function<QWidget*()> page;
        // Where a page starts with text, `expected` is that text followed by `keys`: "Open" and "
        // on Sunday" give "Open on Sunday". This also checks that the caret starts at the end and
        // that the old text is not selected, as typing would then replace it.
        QString keys, field, expected;
    } cases[] = {
        {"new post", [] { return new AddPostView({.gymName = "Palvo Central"}); }, "Open on Sunday", "post", "Open on Sunday"},
        {"post edit", [] { return new AddPostView({.isEdit = true, .content = "Open", .gymName = "Palvo Central"}); },
         " on Sunday", "post", "Open on Sunday"},
        {"text information", [] { return new TextInfoPage({}, {}, false); }, "Parking", "title", "Parking"},
        {"e-mail information", [] { return new EmailInfoPage("desk@demo.test", false); }, ".ro", "email", "desk@demo.test.ro"},
        {"Instagram information", [] { return new InstagramInfoPage({}, false); }, "https://i.test/gym", "instagram",
         "https://i.test/gym"},
        {"new subscription", [] { return new AddOrEditSubscriptionPage(false, "Palvo Central"); }, "Student", "title-subscription",
         "Student"},
        // Its delete button comes before the fields.
        {"subscription edit", [premium] { return new AddOrEditSubscriptionPage(true, "Palvo Central", premium); }, " Plus",
         "title-subscription", "Premium Plus"},
        {"password reset at sign-in", [this] { return new ChangePasswordDialog(true, {&idle, nullptr}); }, "ana@demo.test",
         "email", "ana@demo.test"},
        // Its back button comes before the field.
        {"password reset on the profile", [this] { return new ChangePasswordDialog(false, {&idle, nullptr}); }, "ana@demo.test",
         "email", "ana@demo.test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        QWidget* page = c.page();
        openAndType(page, c.keys);
        // The field is read while its dialog is still open; `page` is not touched after
        // closeDialog().
        EXPECT_EQ(fieldValue(page, c.field).toStdString(), c.expected.toStdString());
        closeDialog();
    }
}

TEST_P(PageDialogs, InformationFormTabsFromTitleToContent) {
    auto* page = new TextInfoPage({}, {}, false);
    openAndType(page, "Parking");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focused widget is asked for again after Tab, because the one that took the title no
    // longer has the focus.
    QTest::keyClicks(QApplication::focusWidget(), "Behind the gym");
    EXPECT_EQ(fieldValue(page, "title").toStdString(), "Parking");
    EXPECT_EQ(fieldValue(page, "post").toStdString(), "Behind the gym");
}

INSTANTIATE_TEST_SUITE_P(Languages, PageDialogs, ::testing::Values("en"));
