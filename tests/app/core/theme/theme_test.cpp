/*
 * Checks the theme's values and what Qt makes of them. The first tests compare plain results:
 * screen types by width, the choice of a builder per type, decorations and text styles. The later
 * ones apply the theme to the running QApplication and look at real widgets, fonts and a tool tip.
 * Registered fonts and the applied theme stay in the application for the whole process, so the
 * order of the font tests matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_box_decorations.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/palvo_screen_type.h"
#include "app/core/theme/palvo_styles.h"
#include "app/core/theme/themes.h"
#include "tests/support/test_support.h"

using namespace palvo;

TEST(ThemeTest, ScreenTypeByWidth) {
    // Each limit is tested from both sides: 899 is still mobile and 900 is tablet, 1023 is still
    // tablet and 1024 is desktop. A width that isn't a number counts as mobile.
    const struct {
        double width;
        PalvoScreenType type;
    } cases[] = {{0, PalvoScreenType::mobile},      {899, PalvoScreenType::mobile},
                 {900, PalvoScreenType::tablet},    {1023, PalvoScreenType::tablet},
                 {1024, PalvoScreenType::desktop},  {4000, PalvoScreenType::desktop},
                 {std::nan(""), PalvoScreenType::mobile}};
    for (const auto& c : cases) EXPECT_EQ(getScreenType(c.width), c.type) << c.width;
    EXPECT_EQ(toString(PalvoScreenType::tablet), "PalvoScreenType.tablet");
}

// The tablet builder is optional and comes last. Left out, a tablet gets the desktop result;
// given, it is used for tablets only, as the mobile case with all three builders shows.
TEST(ThemeTest, ScreenOrElseFallsBackToDesktopOnTablet) {
    const std::function<QString(PalvoScreenType)> mobile = [](PalvoScreenType) { return QString("mobile"); };
    const std::function<QString(PalvoScreenType)> desktop = [](PalvoScreenType) { return QString("desktop"); };
    const std::function<QString(PalvoScreenType)> tablet = [](PalvoScreenType) { return QString("tablet"); };
    EXPECT_EQ(screenOrElse(PalvoScreenType::tablet, mobile, desktop), "desktop");
    EXPECT_EQ(screenOrElse(PalvoScreenType::tablet, mobile, desktop, tablet), "tablet");
    EXPECT_EQ(screenOrElse(PalvoScreenType::mobile, mobile, desktop, tablet), "mobile");
}

TEST(ThemeTest, Decorations) {
    const auto box = PalvoBoxDecorations::instance().standardBoxDecoration();
    EXPECT_EQ(box.background, colors::argb(0xFF3B3B41));
    EXPECT_FALSE(box.borderColor.has_value());
    // Asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(box.shadows.size(), 1u);
    EXPECT_EQ(box.shadows[0], (BoxShadow{colors::argb(0xFF141416), 10, 1, {}}));
    EXPECT_EQ(box.radius, 10);

    // Only the colour is given, so the width of 2 is the default that comes with it.
    const auto bordered = PalvoBoxDecorations::instance().standardBoxDecoration({.borderColor = colors::selectedBorder});
    EXPECT_EQ(bordered.borderWidth, 2);
    EXPECT_EQ(PalvoShadows::STANDARD_SHADOW.color.alpha(), 89);

    EXPECT_EQ(AppFontStyles::instance().createStyle(500, 18).color, QColor(Qt::white));
    EXPECT_EQ(AppFontStyles::instance().hintStyle().size(), 16);
    const auto input = PalvoStyles::instance().textFieldStandardDecoration("", "hint");
    EXPECT_EQ(input.labelLeftPadding, 0);
    EXPECT_EQ(input.focusedBorder.color, colors::argb(0xFF529DFF));
}

// Start-up themes the application first and registers the fonts after the first frame: widgets made
// in between must still end up in the theme's font. Before the test below, which registers them too.
TEST(ThemeTest, TheThemeFontTakesEffectWhenTheFontsAreRegisteredAfterIt) {
    // The order is the point of this test: theme, first label, fonts, second label. Registering
    // the fonts any earlier would no longer show that the first label picks them up late.
    auto& app = *qobject_cast<QApplication*>(QApplication::instance());
    Themes::apply(app);
    QLabel early(QStringLiteral("Palvo"));
    early.show();
    QApplication::processEvents();
    Themes::registerFonts();
    QLabel later(QStringLiteral("Palvo"));
    // QFontInfo tells which family is really in use, whereas the label's QFont would repeat the
    // requested name even if Qt had fallen back to another font.
    for (QLabel* label : {&early, &later})
        EXPECT_EQ(QFontInfo(label->font()).family(), QString::fromLatin1(kFontFamily));
}

TEST(ThemeTest, FontsLoadFromTheInstalledFiles) {
    // The count shows that files were loaded from the directory; the family check below shows that
    // they hold the font the theme asks for by name.
    ASSERT_GT(Themes::loadFonts(Themes::fontDir()), 0) << Themes::fontDir().toStdString();
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(kFontFamily)));
}

// A tool tip (the whole text of a cut label) opens as a window of its own over cards of its own fill;
// no compositor draws a shadow around it, so its edge is what sets it apart.
TEST(ThemeTest, AToolTipStandsOutFromTheCardItOpensOn) {
    Themes::apply(*qobject_cast<QApplication*>(QApplication::instance()));
    QToolTip::showText(QPoint(200, 200), QStringLiteral("stefan.rusu244@example.com"));
    QWidget* tip = nullptr;
    // Qt gives no access to the tip's widget, so it is looked for among the top-level windows by
    // its type. It may not be visible at once, hence the wait, and the assertion keeps the lines
    // below from using a null pointer.
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowType() == Qt::ToolTip && widget->isVisible()) tip = widget;
        return tip != nullptr;
    }));
    // The tip has to paint its own opaque background up to the edge. The grabbed image is then
    // compared with the card colour it would lie on.
    EXPECT_FALSE(tip->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(test::edgeStandsOutFrom(tip->grab().toImage(), colors::secondary));
    // The tip belongs to the application and not to this test, so it is closed here.
    QToolTip::hideText();
}
