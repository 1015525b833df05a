/*
 * Checks the options menu in two layers. The placement tests call computeScreenRegion and
 * placeOptionsMenu with plain numbers and need no widgets. The widget tests build a Window, put a
 * real button on its panel and compare the opened menu's rectangle with the same rules: an 8 pixel
 * gap, and edges aligned with the button. The last test measures an OptionsMenu by itself, without
 * button or overlay.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "app/components/buttons/option_buttons_widget/option_buttons_widget.h"
#include "app/components/buttons/option_buttons_widget/options_menu.h"
#include "app/components/buttons/option_buttons_widget/options_menu_button.h"
#include "platform/navigation/overlay.h"

using namespace palvo;

TEST(OptionsMenuPlacement, ScreenRegionAtTheQuarterBoundaries) {
    struct Case {
        QPointF centre;
        ScreenRegion expected;
    };
    const QSizeF window(1000, 800);
    const Case cases[] = {
        {{500, 400}, {0, 0}},    {{750, 400}, {1, 0}},   // exactly three quarters counts as the right quarter
        {{749, 400}, {0, 0}},    {{250, 400}, {-1, 0}},  // exactly one quarter counts as the left quarter
        {{251, 400}, {0, 0}},    {{500, 600}, {0, 1}},    {{500, 599}, {0, 0}}, {{500, 200}, {0, -1}},
        {{500, 201}, {0, 0}},    {{0, 0}, {-1, -1}},      {{1000, 800}, {1, 1}},
    };
    for (const Case& c : cases) {
        const ScreenRegion got = computeScreenRegion(c.centre, window);
        EXPECT_EQ(got, c.expected) << c.centre.x() << "," << c.centre.y() << " -> " << got.x << "," << got.y;
    }
    // With no size both quarter marks fall on 0, so a plain comparison would put (10, 10) at the
    // far right and bottom; the middle is expected instead.
    EXPECT_EQ(computeScreenRegion({10, 10}, QSizeF(0, 0)), (ScreenRegion{0, 0}));
}

TEST(OptionsMenuPlacement, OpensTowardsTheFreeSide) {
    struct Case {
        QRect anchor;
        QPoint expected;
    };
    const QSize window(1000, 800), menu(120, 80);
    // The first case works out as x = 800 + 42 - 120 = 722 and y = 700 - 8 - 80 = 612; opening
    // below gives y = 10 + 42 + 8 = 60. In the last case the centre is 729 + 21 = 750 and 579 + 21
    // = 600. QRect::center() would round these down to 749 and 599 and choose the other side.
    const Case cases[] = {
        {{800, 700, 42, 42}, {722, 612}},  // bottom right: above, right edges aligned
        {{10, 10, 42, 42}, {10, 60}},      // top left: below, left edges aligned
        {{480, 380, 42, 42}, {480, 430}},  // middle: below, left edges aligned
        {{729, 579, 42, 42}, {651, 491}},  // centre exactly at three quarters both ways
    };
    for (const Case& c : cases) EXPECT_EQ(placeOptionsMenu(c.anchor, menu, window), c.expected) << c.anchor.x();
}

namespace {
// Every action shares the one counter behind `runs`, which must outlive the items; with null the
// actions do nothing.
QList<MenuOptionItem> entries(int count, int* runs = nullptr) {
    QList<MenuOptionItem> items;
    for (int i = 0; i < count; ++i)
        items.append({.action = [runs] { if (runs) ++*runs; }, .title = QStringLiteral("Entry %1").arg(i),
                      .iconPath = QStringLiteral("assets/general_icons/edit_pencil.svg")});
    return items;
}

struct Window {
    QWidget host;
    Overlay overlay{&host};
    QWidget* panel = new QWidget(&host);
    Window() {
        host.resize(1000, 800);
        panel->setGeometry(0, 0, 1000, 800);
        host.show();
    }
    // Goes through global coordinates because menu and button need not share a parent; the result
    // is in the host's coordinates, as the panel's are while it sits at (0, 0).
    QRect menuRect(const OptionsMenuButton& button) const {
        return QRect(host.mapFromGlobal(button.menu()->mapToGlobal(QPoint(0, 0))), button.menu()->size());
    }
};
}  // namespace

TEST(OptionsMenuButton, BottomRightOpensAboveAlignedRightAndFollowsItsParent) {
    Window w;
    // Declared after the window so that it is destroyed first and leaves its parent; otherwise the
    // panel would delete an object on the stack.
    OptionsMenuButton button(entries(2), w.panel);
    button.move(900, 700);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.isOpen());
    EXPECT_EQ(button.screenRegion(), (ScreenRegion{1, 1}));
    QRect menu = w.menuRect(button);
    // QRect::right() and bottom() name the last pixel inside, hence the -1.
    EXPECT_EQ(menu.right(), 900 + 42 - 1);
    EXPECT_EQ(menu.bottom(), 700 - 8 - 1);

    // Only the parent moves, so the button gets no move event of its own; the menu has to follow
    // all the same.
    w.panel->move(-800, -600);  // the button is now at (100, 100): top left
    QApplication::processEvents();
    EXPECT_EQ(button.screenRegion(), (ScreenRegion{-1, -1}));
    menu = w.menuRect(button);
    EXPECT_EQ(menu.topLeft(), QPoint(100, 100 + 42 + 8));
}

TEST(OptionsMenuButton, OpensOnceClosesOnOutsideTapAndRunsAChosenEntry) {
    Window w;
    int runs = 0;
    OptionsMenuButton button(entries(3, &runs), w.panel);
    button.move(100, 100);
    button.openOptionBox();
    QWidget* first = button.menu();
    button.openOptionBox();
    EXPECT_EQ(button.menu(), first);
    EXPECT_EQ(w.overlay.openCount(), 1);

    // The point is in the layer's coordinates, well away from the button at (100, 100) and its
    // menu.
    QTest::mouseClick(first->parentWidget(), Qt::LeftButton, {}, QPoint(900, 700));  // the transparent layer
    EXPECT_FALSE(button.isOpen());
    EXPECT_EQ(runs, 0);

    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.isOpen());
    EXPECT_NE(button.menu(), first);
    static_cast<OptionsMenu*>(button.menu())->choose(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(button.isOpen());
}

TEST(OptionsMenuButton, EmptyListNeverOpens) {
    Window w;
    OptionButtonsWidget widget({}, {64, 64}, w.panel);
    QTest::mouseClick(widget.button(), Qt::LeftButton);
    EXPECT_FALSE(widget.button()->isOpen());
    EXPECT_EQ(w.overlay.openCount(), 0);
    EXPECT_GE(widget.minimumWidth(), 64);
}

TEST(OptionsMenu, ScrollsFromTwelveEntries) {
    const OptionsMenu eleven(entries(11), Qt::black, nullptr);
    const OptionsMenu twelve(entries(12), Qt::black, nullptr);
    EXPECT_FALSE(eleven.scrolls());
    EXPECT_EQ(eleven.sizeHint().height(), 11 * 38 + 4);
    EXPECT_TRUE(twelve.scrolls());
    // Twelve full rows would need 12 * 38 + 4 = 460, so the height is held at 430 and the rest
    // scrolls.
    EXPECT_EQ(twelve.sizeHint().height(), 430);
}
