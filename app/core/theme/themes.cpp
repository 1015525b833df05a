/*
 * Defines the look of the whole application: text styles, a dark palette, a style sheet for what
 * the palette cannot reach, and the font files. apply() pushes style, palette, default font and
 * style sheet into the application, while registerFonts() separately loads the files that those
 * fonts refer to by family name. Both may be called again: the fonts are loaded once, and the
 * style object is reused for as long as it exists.
 */
#include "app/core/theme/themes.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPointer>

#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/palvo_icon_path.h"
#include "app/core/theme/palvo_style.h"

namespace palvo {

TextStyle Themes::text(ThemeText style) {
    // Takes the size first, while palvoFont takes the weight first.
    auto make = [](int size, int weight) { return TextStyle{palvoFont(weight, size), colors::text}; };
    switch (style) {
        case ThemeText::displayLarge: return make(24, 700);
        case ThemeText::displayMedium: return make(16, 400);
        case ThemeText::headlineLarge: return make(22, 700);
        case ThemeText::headlineMedium: return make(20, 700);
        case ThemeText::titleMedium: return make(20, 400);
        case ThemeText::titleSmall: return make(14, 400);
        case ThemeText::bodyLarge: return make(22, 500);
        case ThemeText::bodyMedium: return make(18, 500);
    }
    // Reached only by a value outside the enumeration; it gets the same look as titleSmall.
    return make(14, 400);
}

TextStyle Themes::inputLabel() { return {palvoFont(300, 16), colors::text}; }

QPalette Themes::darkMode() {
    QPalette palette;
    // Writing the same colours to all three groups keeps disabled and inactive widgets from
    // falling back to the default palette's colours for these roles.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, colors::background);
        palette.setColor(group, QPalette::Base, colors::secondary);
        palette.setColor(group, QPalette::AlternateBase, colors::secondary);
        palette.setColor(group, QPalette::Button, colors::secondary);
        palette.setColor(group, QPalette::Highlight, colors::secondary);
        palette.setColor(group, QPalette::HighlightedText, colors::text);
        palette.setColor(group, QPalette::ToolTipBase, colors::secondary);
        palette.setColor(group, QPalette::ToolTipText, colors::text);
        palette.setColor(group, QPalette::PlaceholderText, colors::hint);
        palette.setColor(group, QPalette::Link, colors::focusBorder);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
            palette.setColor(group, role, colors::text);
    }
    return palette;
}

// The multi-argument arg() fills all places in one pass, so a percent sign in the icon path is not
// taken for a placeholder. %1 occurs twice and receives the same colour both times.
QString Themes::styleSheet() {
    return QStringLiteral(
               "QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid #ffffff; border-radius: 3px; "
               "background: transparent; }"
               "QCheckBox::indicator:checked { background: %1; border-color: %1; image: url(%2); }"
               "QScrollBar:vertical { background: transparent; width: 8px; }"
               "QScrollBar::handle:vertical { background: %3; border-radius: 4px; min-height: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { height: 0px; width: 0px; }"
               // A tool tip is a window of its own over cards of its own colour, with no shadow where no
               // compositor draws one: its border is what sets it apart from them.
               "QToolTip { color: #ffffff; background: %4; border: 1px solid %5; }")
        .arg(colors::css(colors::checked), palvoIconPath(QStringLiteral("assets/general_icons/check.svg")),
             colors::css(colors::hint), colors::css(colors::secondary), colors::css(colors::divider));
}

int Themes::loadFonts(const QString& dir) {
    int loaded = 0;
    // A missing or empty directory yields no entries and so a result of 0.
    for (const QString& file : QDir(dir).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        // Qt returns -1 for a file it cannot load; that file is left out of the count and the loop
        // goes on.
        if (QFontDatabase::addApplicationFont(QDir(dir).filePath(file)) >= 0) ++loaded;
    }
    return loaded;
}

QString Themes::fontDir() {
    const QString beside = palvoIconPath(QStringLiteral("assets/fonts"));
    // palvoIconPath returns a path even when nothing is there, so the directory has to be checked
    // before it is used.
    if (QDir(beside).exists()) return beside;
    return QDir(QStringLiteral(PALVO_SOURCE_ROOT)).filePath(QStringLiteral(".fonts/red-hat-display"));
}

void Themes::registerFonts() {
    // The comma expression drops the count and yields true, so the static records only that
    // loading ran; a run that loaded nothing is not repeated.
    static const bool registered = (loadFonts(fontDir()), true);
    (void)registered;
}

void Themes::apply(QApplication& app) {
    // The application owns the style once it is set and deletes it. QPointer then turns null, so a
    // later application in the same process gets a new style instead of a dangling pointer.
    static QPointer<PalvoStyle> style;
    if (!style) {
        style = new PalvoStyle;
        app.setStyle(style);
    }
    app.setPalette(darkMode());
    app.setFont(palvoFont(400, 14));
    app.setStyleSheet(styleSheet());
}

}  // namespace palvo
