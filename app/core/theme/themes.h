#pragma once

#include <QPalette>
#include <QString>

#include "app/core/theme/text_style.h"

class QApplication;

namespace palvo {

// The named text styles of the one (dark) theme; all white, Red Hat Display.
enum class ThemeText {
    displayLarge,    // 24, 700
    displayMedium,   // 16, 400
    headlineLarge,   // 22, 700
    headlineMedium,  // 20, 700
    titleMedium,     // 20, 400
    titleSmall,      // 14, 400
    bodyLarge,       // 22, 500
    bodyMedium,      // 18, 500
};

class Themes {
public:
    static TextStyle text(ThemeText style);
    // The label style of inputs: white, 16, 300.
    static TextStyle inputLabel();
    // The palette of DARK_MODE: every text white on 0xFF141416, inputs filled 0xFF3B3B41.
    static QPalette darkMode();
    // Rules the palette cannot express (check boxes, scroll bars, tool tips).
    static QString styleSheet();

    // Registers every .ttf file of `dir`; returns how many were loaded.
    static int loadFonts(const QString& dir);
    // The fonts beside the application library (data/assets/fonts), else those fetched at setup.
    static QString fontDir();
    // Registers the fonts of fontDir(), once per process. The first frame (the loading page) shows
    // no text, so start-up does this after it rather than before.
    static void registerFonts();
    // Gives the application the console's style and the theme's palette, font and style sheet; the
    // font takes effect once registerFonts() has run.
    static void apply(QApplication& app);
};

}  // namespace palvo
