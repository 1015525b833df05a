#pragma once

#include "app/components/buttons/data_button_with_column/detail_kind_cards.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace palvo {

// One gym information entry as the card of its kind.
class DisplayDetailButton : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> title = {};
        std::optional<QString> content = {};
        std::optional<QString> infoType = {};  // none: a text entry
        std::function<void()> onDelete = {};
        EditInfoPage editPage = {};
    };

    explicit DisplayDetailButton(Options options, QWidget* parent = nullptr);

    DetailKindCard* card() const { return card_; }

private:
    DetailKindCard* card_;
};

}  // namespace palvo
