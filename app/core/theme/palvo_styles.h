#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include "app/core/theme/text_style.h"

namespace palvo {

struct InputBorder {
    QColor color;
    qreal width = 2;
    qreal radius = 4;
    bool operator==(const InputBorder&) const = default;
};

// What an input field draws around its text; the text fields apply it.
struct InputDecoration {
    QString label;            // empty: no label
    int labelLeftPadding = 0; // 8 when there is a label
    TextStyle labelStyle;
    QString hint;
    TextStyle hintStyle;
    TextStyle errorStyle;
    QString suffixIconPath;   // empty: no suffix icon
    QSize minSuffixIconSize{24, 24};
    bool filled = true;
    QColor fillColor;
    QColor focusColor;
    InputBorder enabledBorder;
    InputBorder disabledBorder;
    InputBorder focusedBorder;
    InputBorder errorBorder;
    InputBorder focusedErrorBorder;
    qreal generalRadius = 3;
};

struct ButtonStyle {
    QColor background;  // in every state
    qreal radius = 10;
};

class PalvoStyles {
public:
    static const PalvoStyles& instance();

    InputDecoration textFieldStandardDecoration(const QString& label, const QString& hint,
                                                const QString& suffixIconPath = {}) const;
    // A 2-wide outline of the colour with the default corner radius (4).
    InputBorder outlineInputBorder(const QColor& color) const;
    // 0xFF3B3B41 in every state, radius 10, no side.
    ButtonStyle setButtonStandardStyle() const;
};

}  // namespace palvo
