/*
 * Pairs a font of a given weight and size with a colour; the hint and error styles go through
 * createStyle, so a change there reaches both.
 */
#include "app/core/theme/app_font_styles.h"

#include "app/core/theme/palvo_colors.h"

namespace palvo {

const AppFontStyles& AppFontStyles::instance() {
    static const AppFontStyles styles;
    return styles;
}

TextStyle AppFontStyles::createStyle(int weight, int size, std::optional<QColor> color) const {
    return {palvoFont(weight, size), color.value_or(colors::text)};
}

TextStyle AppFontStyles::hintStyle() const { return createStyle(300, 16, colors::hint); }

TextStyle AppFontStyles::errorStyle() const { return createStyle(300, 14, colors::error); }

}  // namespace palvo
