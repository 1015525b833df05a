/*
 * Checks what a click on the back arrow closes. App installs a navigator and an overlay as the
 * global roots, the tests push pages or show a dialog, click, and then read the navigator's depth
 * or route. Without an action the nearest container goes, dialog before page; with one, navigation
 * is left to the action.
 */
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/components/buttons/palvo_standard_back_button.h"
#include "platform/navigation/navigator.h"
#include "platform/navigation/overlay.h"

using namespace palvo;

namespace {
struct App {
    QWidget window;
    Navigator* navigator = new Navigator(&window);
    Overlay overlay{&window};
    App() {
        window.resize(800, 600);
        navigator->resize(800, 600);
        Navigator::setRoot(navigator);
        Overlay::setRoot(&overlay);
        window.show();
    }
    // Runs before the members are destroyed, so the global roots never point at a dead navigator
    // or overlay when the next test starts.
    ~App() {
        Navigator::setRoot(nullptr);
        Overlay::setRoot(nullptr);
    }
};
}  // namespace

TEST(PalvoStandardBackButton, WithoutActionClosesItsDialogElseThePage) {
    App app;
    app.navigator->push(new QLabel("first"), "/first");
    app.navigator->push(new QLabel("second"), "/second");

    auto* inDialog = new PalvoStandardBackButton({});
    const OverlayHandle dialog = app.overlay.showDialog(inDialog);
    QTest::mouseClick(inDialog->arrow(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(app.navigator->depth(), 2);  // the page under the dialog stays

    auto* onPage = new PalvoStandardBackButton({.trailing = new QLabel("Profile")});
    app.navigator->push(onPage, "/third");
    // The same default on a page: "/third" is popped and "/second" is current again.
    QTest::mouseClick(onPage->arrow(), Qt::LeftButton);
    EXPECT_EQ(app.navigator->currentRoute(), "/second");
}

TEST(PalvoStandardBackButton, WithAnActionRunsOnlyTheAction) {
    App app;
    app.navigator->push(new QLabel("first"), "/first");
    int presses = 0;
    auto* button = new PalvoStandardBackButton({.onPressed = [&] { ++presses; }});
    app.navigator->push(button, "/second");
    QTest::mouseClick(button->arrow(), Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    // The action only counts, so both pages must remain; a depth of 1 would mean the default ran
    // as well.
    EXPECT_EQ(app.navigator->depth(), 2);
}
