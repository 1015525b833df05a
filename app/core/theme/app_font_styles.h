#pragma once

#include <optional>

#include "app/core/theme/text_style.h"

namespace palvo {

class AppFontStyles {
public:
    static const AppFontStyles& instance();

    // Undecorated text of a weight and size, white unless a colour is given.
    TextStyle createStyle(int weight, int size, std::optional<QColor> color = std::nullopt) const;
    TextStyle hintStyle() const;   // 0xFF7A869A, 16, 300
    TextStyle errorStyle() const;  // 0xFFD12026, 14, 300
};

}  // namespace palvo
