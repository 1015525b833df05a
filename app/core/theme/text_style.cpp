/*
 * Makes fonts of the application's family and derives text styles from one another by copying, so
 * a shared style is never changed in place. The result reaches a widget through its font and
 * palette.
 */
#include "app/core/theme/text_style.h"

#include <QPalette>
#include <QWidget>

namespace palvo {

QFont palvoFont(int weight, int pixelSize) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

TextStyle TextStyle::withSize(int pixelSize) const {
    TextStyle copy = *this;
    copy.font.setPixelSize(pixelSize);
    return copy;
}

TextStyle TextStyle::withWeight(int weight) const {
    TextStyle copy = *this;
    copy.font.setWeight(static_cast<QFont::Weight>(weight));
    return copy;
}

TextStyle TextStyle::withColor(const QColor& c) const {
    TextStyle copy = *this;
    copy.color = c;
    return copy;
}

// Replaces the widget's whole font, but edits a copy of its palette so that other roles survive.
void applyTextStyle(QWidget* widget, const TextStyle& style) {
    widget->setFont(style.font);
    QPalette palette = widget->palette();
    // The Disabled group is not written here, so a disabled widget does not take the style's
    // colour from this call.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, style.color);
        palette.setColor(QPalette::Inactive, role, style.color);
    }
    widget->setPalette(palette);
}

}  // namespace palvo
