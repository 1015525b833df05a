#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/components/cards/card_entry_wrld.h"

namespace palvo {

class DecoratedBox;

// A rail card: one row per visible entry (a ribbon entry becomes the red ribbon), in order.
class CardWRLD : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::vector<CardEntryWRLD> entries = {};
        std::function<void()> onTap = nullptr;
        std::optional<QColor> borderColor = std::nullopt;
        bool isLast = false;  // 90 below the last card of a list, 25 otherwise
        int left = 22, right = 22;
    };
    explicit CardWRLD(const Options& options, QWidget* parent = nullptr);
    DecoratedBox* card() const { return card_; }

private:
    DecoratedBox* card_;
};

}  // namespace palvo
