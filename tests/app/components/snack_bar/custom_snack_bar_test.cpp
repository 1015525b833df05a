/*
 * Checks how notices are queued, timed, dropped and drawn. ToastService shows one notice while the
 * others wait, and it moves on with the project's clock, so the tests fix that clock and step it
 * instead of sleeping. A notice is accepted only while the service is bound to a living window.
 * The last test goes through the shared CustomSnackBar, which it gives an overlay root and a host
 * before raising a notice.
 */
#include "app/components/snack_bar/custom_snack_bar.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/components/snack_bar/toast_widget.h"
#include "platform/clock/clock.h"
#include "platform/navigation/overlay.h"

using namespace palvo;

namespace {

// Members are initialised in the order they are declared, so host has to stay above overlay, whose
// constructor receives its address.
struct Window {
    QWidget host;
    Overlay* overlay = new Overlay(&host);
    Window() {
        host.resize(1280, 800);
        host.show();
    }
};

// Gives an empty text when nothing is shown, since qobject_cast turns a null pointer into null;
// the timeline relies on this for its last entry.
QString shownTitle(ToastService& service) {
    auto* toast = qobject_cast<ToastWidget*>(service.current());
    return toast ? toast->title() : QString();
}

class ToastQueue : public ::testing::Test {
protected:
    void SetUp() override { clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 0))); }
    void TearDown() override { clock::reset(); }
};

}  // namespace

TEST_F(ToastQueue, ShowsNoticesOneAtATimeInTheOrderRaised) {
    Window window;
    ToastService service;
    service.bind(&window.host);
    for (const char* title : {"one", "two", "three"})
        service.show(new ToastWidget(title, "message", snackbarColor(SnackbarType::success),
                                     snackbarIconPath(SnackbarType::success)));

    // Each notice: 2.5 s shown, removed 350 ms later; then the next one.
    const std::vector<std::pair<int, QString>> timeline{
        {0, "one"}, {2849, "one"}, {1, "two"}, {2849, "two"}, {1, "three"}, {2849, "three"}, {1, ""}};
    // The steps are relative. After 2849 ms a notice is still up, and 1 ms more completes 2500 +
    // 350, which also brings up the next one within the same advance.
    for (const auto& [stepMs, expected] : timeline) {
        clock::advance(stepMs);
        EXPECT_EQ(shownTitle(service), expected) << "after " << stepMs;
    }
    EXPECT_EQ(service.waitingCount(), 0);
    // The queue starts over for a later notice.
    service.show(new ToastWidget("four", "", Qt::red, snackbarIconPath(SnackbarType::error)));
    EXPECT_EQ(shownTitle(service), "four");
}

TEST_F(ToastQueue, DropsNoticesWhenUnboundOrWhenTheWindowIsGone) {
    ToastService service;
    // A QPointer becomes null when its widget is deleted, which shows that show() disposes of a
    // notice it refuses.
    QPointer<QWidget> early = new ToastWidget("early", "", Qt::red, "");
    EXPECT_FALSE(service.show(early));
    EXPECT_TRUE(early.isNull());

    auto window = std::make_unique<Window>();
    service.bind(&window->host);
    service.show(new ToastWidget("a", "", Qt::red, ""));
    QPointer<QWidget> waiting = new ToastWidget("b", "", Qt::red, "");
    service.show(waiting);
    window.reset();
    EXPECT_FALSE(service.show(new ToastWidget("c", "", Qt::red, "")));
    EXPECT_TRUE(waiting.isNull());
    EXPECT_EQ(service.waitingCount(), 0);
    // Runs past the time of the notice that was up, so a timer still tied to the destroyed window
    // would fire here.
    clock::advance(10000);
}

TEST(CustomSnackBar, DrawsEachKindInItsColourAndIconInTheTopRightCorner) {
    const struct {
        SnackbarType type;
        QRgb colour;
        const char* icon;
        const char* text;
    } kinds[] = {{SnackbarType::error, 0xFFD12026, "assets/general_icons/snackbar_error.svg", "SnackbarType.error"},
                 {SnackbarType::success, 0xFF03C04A, "assets/general_icons/snackbar_success.svg", "SnackbarType.success"},
                 {SnackbarType::warning, 0xFFFDD017, "assets/general_icons/snackbar_warning.svg", "SnackbarType.warning"},
                 {SnackbarType::info, 0xFF7A869A, "assets/general_icons/snackbar_info.svg", "SnackbarType.info"}};
    for (const auto& kind : kinds) {
        EXPECT_EQ(snackbarColor(kind.type).rgba(), kind.colour);
        EXPECT_EQ(snackbarIconPath(kind.type), kind.icon);
        EXPECT_EQ(toString(kind.type), kind.text);
    }

    clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    Window window;
    Overlay::setRoot(window.overlay);
    CustomSnackBar::instance().init(&window.host);
    // 52 characters repeated six times make 312, far too many for one line of a toast 350 pixels
    // wide.
    const QString longMessage = QString("A long message that needs several lines to be read. ").repeated(6);
    CustomSnackBar::instance().generateCustomSnackBar("Error", longMessage, SnackbarType::error);
    auto* toast = qobject_cast<ToastWidget*>(CustomSnackBar::instance().toastService().current());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->color().rgba(), 0xFFD12026);
    EXPECT_EQ(toast->width(), 350);
    EXPECT_GT(toast->height(), 80);  // grew in height for the wrapped message
    const QRect onWindow(toast->mapTo(&window.host, QPoint(0, 0)), toast->size());
    EXPECT_EQ(onWindow.top(), 10);
    // QRect::right() is the last pixel inside, hence the extra 1: with a left edge at 920 the
    // toast ends at 1269, and 1280 - 1269 - 1 = 10.
    EXPECT_EQ(window.host.width() - onWindow.right() - 1, 10);
    // Also empties the shared queue before the local window it was bound to is destroyed.
    clock::advance(2850);
    EXPECT_EQ(CustomSnackBar::instance().toastService().current(), nullptr);
    clock::reset();
}
