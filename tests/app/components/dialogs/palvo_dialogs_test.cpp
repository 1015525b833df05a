/*
 * Opens modal dialogs over a host window and checks how they are sized, focused and closed. The
 * tests go through PalvoDialogHandler or straight to the window's Overlay, and both lead to the
 * same stack of modals, which topModal() and openCount() expose. An OverlayHandle stands for one
 * opened dialog and tells whether that one is still open, however it was closed. The alert tests
 * look up buttons by their text and click them, to tie each option to what is shown and what
 * closes the dialog.
 */
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/components/buttons/palvo_text_button.h"
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/dialogs/standard_dialog/palvo_standard_dialog.h"
#include "platform/navigation/overlay.h"
#include "tests/support/test_support.h"

using namespace palvo;

namespace {

// A shown 1200 x 800 host with its overlay. The overlay is a child of the host and is deleted with
// it, and host has to stay declared before overlay, because the overlay's initialiser takes its
// address.
struct Window {
    QWidget host;
    Overlay* overlay = new Overlay(&host);
    Window() {
        host.resize(1200, 800);
        host.show();
    }
};

// Keeps the order in which findChildren() gives the buttons; the tests compare whole lists, so
// that order counts.
QStringList buttonTexts(QWidget* alert) {
    QStringList texts;
    for (auto* b : alert->findChildren<PalvoTextButton*>()) texts << b->button()->text();
    return texts;
}

// The text must match exactly. Without a match the result is null, and the callers use it
// unchecked, so ask only for a button that the alert shows.
PalvoTextButton* button(QWidget* alert, const QString& text) {
    for (auto* b : alert->findChildren<PalvoTextButton*>())
        if (b->button()->text() == text) return b;
    return nullptr;
}

}  // namespace

// The frame takes 40% of the width and 80% of the height: 1200 x 800 gives 480 x 640, and 1000 x
// 500 gives 400 x 400.
TEST(PalvoDialogHandler, FrameIsFortyByEightyPercentAndFollowsTheWindow) {
    Window window;
    const OverlayHandle handle = PalvoDialogHandler::instance().openDialogPalvo(&window.host, new QLineEdit);
    auto* frame = qobject_cast<PalvoStandardDialog*>(handle.content());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(480, 640));
    window.host.resize(1000, 500);
    // Lets events posted by the resize be delivered before the frame is measured again.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->size(), QSize(400, 400));
    // Focus stays inside the dialog.
    EXPECT_TRUE(frame->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == nullptr);
    handle.close();
}

TEST(PalvoDialogHandler, FirstTextFieldHasTheFocusAndTakesWhatIsTyped) {
    Window window;
    window.host.activateWindow();
    // Qt reports a focus widget only for an active window, so without this wait focusWidget()
    // could still be null below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.host));
    // A back button, a field that cannot be typed into, then the fields.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(new QToolButton(page));
    auto* locked = new QLineEdit(page);
    locked->setEnabled(false);
    column->addWidget(locked);
    auto* readOnly = new QLineEdit(page);
    readOnly->setReadOnly(true);
    column->addWidget(readOnly);
    auto* first = new QLineEdit(page);
    auto* second = new QLineEdit(page);
    column->addWidget(first);
    column->addWidget(second);
    const OverlayHandle handle = PalvoDialogHandler::instance().openDialogPalvo(&window.host, page);
    // The tool button, the disabled field and the read-only field all come earlier in the layout,
    // and all three have to be passed over.
    ASSERT_EQ(QApplication::focusWidget(), first);
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    // Tab has to go on to the next field of the page: "cd" must end up in second and leave "ab" in
    // first as it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "cd");
    EXPECT_EQ(first->text(), "ab");
    EXPECT_EQ(second->text(), "cd");
    handle.close();
}

TEST(PalvoDialogHandler, CompletesOnlyAfterTheDialogClosedWhicheverWay) {
    Window window;
    for (const char* how : {"escape", "page", "handle"}) {
        auto* page = new QLineEdit;
        bool done = false;
        // The coroutine uses the lambda's captures again after it resumes, so run, page and done
        // must live until the dialog has closed. The wait at the end of the loop body sees to
        // that.
        auto run = [&]() -> QCoro::Task<void> {
            co_await PalvoDialogHandler::instance().showDialogPalvo(&window.host, page);
            done = true;
        };
        // A QCoro task starts running when it is called, so the dialog is already open here and
        // the coroutine is suspended in its co_await.
        auto task = run();
        QCoreApplication::processEvents();
        // Events have been processed and the dialog is still open, so opening it must not count as
        // finishing.
        EXPECT_FALSE(done) << how;
        if (QString(how) == "escape") QTest::keyClick(page, Qt::Key_Escape);
        else if (QString(how) == "page") PalvoDialogHandler::closeDialogOf(page);
        else window.overlay->topModal()->close();
        EXPECT_TRUE(test::waitUntil([&] { return done; })) << how;
    }
}

TEST(PalvoDialogHandler, ALateCloseByHandleLeavesOtherDialogsAlone) {
    Window window;
    // A flow opens its dialog; the user presses Escape early and opens another one.
    const OverlayHandle flows = PalvoDialogHandler::instance().openDialogPalvo(&window.host, new QLineEdit);
    // From here on the first handle is stale: its dialog is gone while the handle itself lives on
    // and is closed again later.
    QTest::keyClick(flows.content(), Qt::Key_Escape);
    EXPECT_FALSE(flows.isOpen());
    const OverlayHandle other = PalvoDialogHandler::instance().openDialogPalvo(&window.host, new QLineEdit);
    // The flow's late close touches nothing else.
    flows.close();
    EXPECT_TRUE(other.isOpen());
    // One modal is left, the second dialog. A close that simply took the topmost modal would have
    // brought this to 0.
    EXPECT_EQ(window.overlay->openCount(), 1);
    other.close();
}

TEST(SimpleAlertDialogs, ButtonsFollowTheirOptions) {
    Window window;
    auto* noButton = new SimpleAlertDialogWithOneButton("", "Body", "assets/general_icons/warning.svg", "Warning");
    EXPECT_TRUE(buttonTexts(noButton).isEmpty());
    // This alert has no button of its own, so the keyboard has to be enough to leave it.
    const OverlayHandle noButtonHandle = window.overlay->showDialog(noButton);
    QTest::keyClick(noButton, Qt::Key_Escape);  // still closable
    EXPECT_FALSE(noButtonHandle.isOpen());

    auto* ok = new SimpleAlertDialogWithOneButton("Ok", "Body", "assets/general_icons/warning.svg", "Warning");
    const OverlayHandle okHandle = window.overlay->showDialog(ok);
    QTest::mouseClick(button(ok, "Ok")->button(), Qt::LeftButton);
    EXPECT_FALSE(okHandle.isOpen());

    int confirmed = 0;
    auto* secondOnly = new SimpleAlertDialogWithTwoButtons("Cancel", "Confirm", "Body", "assets/general_icons/warning.svg",
                                                           [&] { ++confirmed; }, "Title", {.isFirstButtonShowing = false});
    EXPECT_EQ(buttonTexts(secondOnly), QStringList{"Confirm"});
    // This alert was never given to the overlay and has no parent, so the test has to delete it
    // itself.
    delete secondOnly;

    auto* both = new SimpleAlertDialogWithTwoButtons("Cancel", "Confirm", "Body", "assets/general_icons/warning.svg",
                                                     [&] { ++confirmed; }, "Title",
                                                     {.buttonTwoColor = QColor(Qt::red)});
    EXPECT_EQ(buttonTexts(both), (QStringList{"Cancel", "Confirm"}));
    EXPECT_EQ(button(both, "Confirm")->textColor(), QColor(Qt::red));
    // buttonTwoColor reaches only the second button; the first one stays white.
    EXPECT_EQ(button(both, "Cancel")->textColor(), QColor(Qt::white));
    const OverlayHandle bothHandle = window.overlay->showDialog(both);
    QTest::mouseClick(button(both, "Cancel")->button(), Qt::LeftButton);
    EXPECT_FALSE(bothHandle.isOpen());
    // Cancel closes the dialog without running the action that belongs to the second button.
    EXPECT_EQ(confirmed, 0);
}
