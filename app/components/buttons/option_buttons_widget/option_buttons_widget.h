#pragma once

#include <QList>
#include <QSize>
#include <QWidget>

#include "app/components/buttons/option_buttons_widget/options_menu_items.h"

namespace palvo {

class OptionsMenuButton;

// The options button as records use it: an OptionsMenuButton centred in an area of at least
// `minimumSize`.
class OptionButtonsWidget : public QWidget {
    Q_OBJECT
public:
    explicit OptionButtonsWidget(QList<MenuOptionItem> items, QSize minimumSize = {64, 64}, QWidget* parent = nullptr);
    OptionsMenuButton* button() const { return button_; }

private:
    OptionsMenuButton* button_;
};

}  // namespace palvo
