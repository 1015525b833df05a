/*
 * Builds ready-made looks for inputs and buttons from the theme's colours and fonts. The one
 * shared instance holds no data, so each call assembles a fresh value that the caller may alter
 * without affecting other fields.
 */
#include "app/core/theme/palvo_styles.h"

#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"

namespace palvo {

const PalvoStyles& PalvoStyles::instance() {
    // Built on the first call; the language makes that initialisation safe across threads.
    static const PalvoStyles styles;
    return styles;
}

InputDecoration PalvoStyles::textFieldStandardDecoration(const QString& label, const QString& hint,
                                                         const QString& suffixIconPath) const {
    InputDecoration decoration;
    decoration.label = label;
    // An empty label takes no room, so it gets no padding either.
    decoration.labelLeftPadding = label.isEmpty() ? 0 : 8;
    decoration.labelStyle = Themes::inputLabel();
    decoration.hint = hint;
    decoration.hintStyle = AppFontStyles::instance().hintStyle();
    decoration.errorStyle = AppFontStyles::instance().errorStyle();
    decoration.suffixIconPath = suffixIconPath;
    decoration.fillColor = colors::secondary;
    decoration.focusColor = colors::secondary;
    decoration.enabledBorder = outlineInputBorder(colors::divider);
    decoration.disabledBorder = outlineInputBorder(colors::divider);
    decoration.focusedBorder = outlineInputBorder(colors::focusBorder);
    decoration.errorBorder = outlineInputBorder(colors::error);
    // Same colour as the unfocused error, so focusing a field does not hide that it is wrong.
    decoration.focusedErrorBorder = outlineInputBorder(colors::error);
    return decoration;
}

InputBorder PalvoStyles::outlineInputBorder(const QColor& color) const { return {color, 2, 4}; }

ButtonStyle PalvoStyles::setButtonStandardStyle() const { return {colors::secondary, 10}; }

}  // namespace palvo
