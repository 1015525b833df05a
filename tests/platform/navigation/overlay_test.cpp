/*
 * Tests the layer that puts dialogs, bottom sheets, anchored menus and toasts above a window. Each
 * show call returns a handle through which that one entry is queried, closed or awaited, and which
 * stays usable after the entry, or even the host widget, is gone. The fixture supplies a window
 * with a single page field, and the tests act on it with keys, clicks, resizes and deletions.
 * Closing takes effect at once, while focus return and relayout are checked only after settle()
 * has delivered the pending events.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/navigation/overlay.h"
#include "tests/support/test_support.h"

using namespace palvo;

namespace {

// Fixture with a 1000 by 800 window, the size from which the expected coordinates in the tests are
// worked out.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1000, 800);
        auto* layout = new QVBoxLayout(&window);
        // Without margins the field spans the full width, and as the only item of fixed height it
        // sits in the vertical middle, where the toast test looks for it at (500, 400).
        layout->setContentsMargins(0, 0, 0, 0);
        pageField = new QLineEdit(&window);
        layout->addWidget(pageField);
        window.show();
        // QApplication::focusWidget() reports a widget only within the active window, so the
        // window is activated before the field takes focus.
        QApplication::setActiveWindow(&window);
        pageField->setFocus();
        overlay = new Overlay(&window);
    }
    void settle() {
        QCoreApplication::processEvents();
        // processEvents() alone does not carry out deleteLater() requests made outside a running
        // event loop, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Builds dialog content whose fields are named after the form, so form("dialog", 2) holds
    // "dialog.0" and "dialog.1" for findChild(). It has no parent when it is handed to the
    // overlay.
    QWidget* form(const QString& name, int fields) {
        auto* w = new QWidget;
        w->setObjectName(name);
        auto* layout = new QVBoxLayout(w);
        for (int i = 0; i < fields; ++i) {
            auto* field = new QLineEdit(w);
            field->setObjectName(QStringLiteral("%1.%2").arg(name).arg(i));
            layout->addWidget(field);
        }
        return w;
    }
    QWidget window;
    QLineEdit* pageField = nullptr;
    Overlay* overlay = nullptr;
};

TEST_F(OverlayTest, LateCloseByHandleAfterEscapeClosesNothingElse) {
    auto outer = overlay->showDialog(form("outer", 1));
    auto inner = overlay->showDialog(form("inner", 1));
    EXPECT_EQ(overlay->topModal()->content()->objectName(), "inner");
    // The key goes to whichever widget has focus, as a real key press would, so this also depends
    // on the inner dialog having taken the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(inner.isOpen());
    EXPECT_TRUE(outer.isOpen());
    inner.close();  // late: Escape already closed it
    inner.close();
    settle();
    EXPECT_TRUE(outer.isOpen());
    EXPECT_EQ(overlay->openCount(), 1);
    outer.close();
    EXPECT_EQ(overlay->openCount(), 0);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), pageField);  // focus goes back to the page
}

TEST_F(OverlayTest, HandleClosesOnlyItsOwnEntryEvenWhenItIsNotOnTop) {
    auto below = overlay->showDialog(form("below", 1));
    auto top = overlay->showBottomSheet(form("top", 1));
    // The handle names its own entry, so closing the lower one must not simply take off whatever
    // is on top.
    below.close();
    EXPECT_TRUE(top.isOpen());
    EXPECT_EQ(overlay->topModal()->content()->objectName(), "top");
}

TEST_F(OverlayTest, BarrierClickClosesOnlyWhenDismissible) {
    auto sticky = overlay->showDialog(form("sticky", 1), {.barrierDismissible = false, .widthFraction = 0.4, .heightFraction = 0.8});
    // The content covers 40% by 80% of the window, that is x 300 to 700 and y 80 to 720, so (5, 5)
    // hits the barrier and (500, 400) further down hits the content.
    QTest::mouseClick(overlay->topModal(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(sticky.isOpen());
    auto loose = overlay->showDialog(form("loose", 1), {.widthFraction = 0.4, .heightFraction = 0.8});
    // a click on the content (not on a child that takes it) does not close
    QTest::mouseClick(overlay->topModal(), Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_TRUE(loose.isOpen());
    QTest::mouseClick(overlay->topModal(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(loose.isOpen());
    // The barrier click reached the top entry only; the dialog beneath it is untouched.
    EXPECT_TRUE(sticky.isOpen());
}

TEST_F(OverlayTest, DialogFollowsTheWindowSize) {
    auto handle = overlay->showDialog(form("page", 1), {.widthFraction = 0.4, .heightFraction = 0.8});
    // The size is 1000 * 0.4 by 800 * 0.8, and centring gives (1000 - 400) / 2 = 300 and (800 -
    // 640) / 2 = 80.
    EXPECT_EQ(handle.content()->geometry(), QRect(300, 80, 400, 640));
    window.resize(500, 400);
    settle();
    // The same fractions of 500 by 400 give 200 by 320 at (150, 40), so the geometry is worked out
    // anew and not kept from opening.
    EXPECT_EQ(handle.content()->geometry(), QRect(150, 40, 200, 320));
}

TEST_F(OverlayTest, FocusStaysInsideTheTopDialog) {
    auto handle = overlay->showDialog(form("dialog", 2));
    auto* first = handle.content()->findChild<QLineEdit*>("dialog.0");
    auto* second = handle.content()->findChild<QLineEdit*>("dialog.1");
    // Opening the dialog moves the focus to its first field without any click.
    EXPECT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);  // wraps, never reaches the page
    QTest::keyClick(first, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    pageField->setFocus();  // focus taken from outside comes back
    // The second field had the focus before, yet it returns to the first one, and does so without
    // waiting for events.
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(OverlayTest, AnchoredMenuOpensTowardsTheFreeSideAndClosesWithItsAnchor) {
    auto* button = new QPushButton("...", &window);
    button->setGeometry(900, 700, 40, 40);  // bottom-right quarter
    button->show();
    auto* menu = new QLabel("menu");
    menu->setFixedSize(120, 60);
    // Right-aligned above the anchor in the bottom half, left-aligned below it in the top half.
    auto placement = [](const QRect& anchor, const QSize& size, const QSize& host) {
        const bool right = anchor.center().x() > host.width() / 2, below = anchor.center().y() < host.height() / 2;
        // QRect::right() and bottom() lie one pixel inside the real edge, hence the + 1; the 8 is
        // the gap between anchor and menu.
        return QPoint(right ? anchor.right() + 1 - size.width() : anchor.x(),
                      below ? anchor.bottom() + 1 + 8 : anchor.y() - 8 - size.height());
    };
    auto handle = overlay->showAnchoredMenu(button, menu, placement);
    // The anchor's centre is right of x 500 and below y 400, so the menu ends at the button's
    // right edge, 940, and stands above it at y 632.
    EXPECT_EQ(menu->geometry(), QRect(940 - 120, 700 - 8 - 60, 120, 60));
    button->move(100, 100);  // top-left: below and to the right of the button's left edge
    settle();
    // Moving the anchor runs the placement again: now left-aligned at 100, and 100 + 40 + 8 = 148
    // from the top.
    EXPECT_EQ(menu->geometry(), QRect(100, 148, 120, 60));
    delete button;
    // No settle() in between: the entry closes while its anchor is being destroyed.
    EXPECT_FALSE(handle.isOpen());
}

TEST_F(OverlayTest, ToastsStayOnTopAndLetThePageWork) {
    auto* toast = new QLabel("Saved");
    toast->setFixedSize(350, 60);
    auto toastHandle = overlay->showToast(toast);
    // The toast sits 10 pixels from the top and right edges, which puts its left edge at 640.
    EXPECT_EQ(toast->mapTo(&window, QPoint(0, 0)), QPoint(1000 - 10 - 350, 10));
    // A toast is not modal, so it does not count as the top modal entry.
    EXPECT_EQ(overlay->topModal(), nullptr);
    EXPECT_EQ(window.childAt(500, 400), pageField);  // no barrier
    auto dialog = overlay->showDialog(form("dialog", 1));
    EXPECT_EQ(window.childAt(1000 - 10 - 100, 20), toast);  // above the dialog's barrier
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_TRUE(toastHandle.isOpen());  // Escape is not for toasts
}

TEST_F(OverlayTest, ContentClosesItsOwnEntryAndWaitersLearnOfIt) {
    auto handle = overlay->showDialog(form("page", 1));
    bool closed = false;
    // The handle is taken by value so that the suspended coroutine keeps its own copy. The flag is
    // a reference and must outlive the coroutine.
    auto waiter = [](OverlayHandle h, bool& flag) -> QCoro::Task<void> {
        co_await h.untilClosed();
        flag = true;
    };
    auto task = waiter(handle, closed);
    auto* field = handle.content()->findChild<QLineEdit*>("page.0");
    // The page field lies in no entry, so nothing is closed and the call says so.
    EXPECT_FALSE(overlay->closeContaining(pageField));
    EXPECT_TRUE(overlay->closeContaining(field));
    EXPECT_TRUE(test::waitUntil([&] { return closed; }));
    bool already = false;
    test::await(waiter(handle, already));  // completes at once after closing
    EXPECT_TRUE(already);
}

TEST_F(OverlayTest, EntriesEndWithTheHost) {
    auto* host = new QWidget;
    auto* local = new Overlay(host);
    auto handle = local->showDialog(new QLabel("x"));
    bool closed = false;
    auto waiter = [](OverlayHandle h, bool& flag) -> QCoro::Task<void> {
        co_await h.untilClosed();
        flag = true;
    };
    auto task = waiter(handle, closed);
    // The waiter is still suspended here. The end of the host has to resume it, or code awaiting a
    // dialog would hang for good.
    delete host;
    EXPECT_FALSE(handle.isOpen());
    handle.close();
    EXPECT_TRUE(test::waitUntil([&] { return closed; }));
}

}  // namespace
