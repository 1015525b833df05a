#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace palvo {

// One row of a rail card.
struct CardEntryWRLD {
    QString entryName;
    std::optional<QString> value = std::nullopt;
    std::optional<QString> iconPath = std::nullopt;
    bool visible = true;
    bool reverse = false;
    bool ribbon = false;  // drawn as the card's red ribbon instead of a row
    int valueWeight = 100;
    int labelWeight = 100;
    bool highlight = false;  // the label in blue
    std::function<void()> onLabelTap = nullptr;
};

}  // namespace palvo
