#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace palvo {

// The family the font files register under.
inline constexpr auto kFontFamily = "Red Hat Display";

// A font and its colour. Sizes are logical pixels, so the system's text scaling never changes them.
struct TextStyle {
    QFont font;
    QColor color;

    TextStyle withSize(int pixelSize) const;
    TextStyle withWeight(int weight) const;
    TextStyle withColor(const QColor& c) const;
    int size() const { return font.pixelSize(); }
    int weight() const { return font.weight(); }
};

// Red Hat Display at a weight (100..900) and a pixel size.
QFont palvoFont(int weight, int pixelSize);

// Gives the widget the style's font and paints its texts in the style's colour.
void applyTextStyle(QWidget* widget, const TextStyle& style);

}  // namespace palvo
