/*
 * Holds one options menu button in the middle of an area of at least the given size and passes the
 * menu items on to it.
 */
#include "app/components/buttons/option_buttons_widget/option_buttons_widget.h"

#include <QGridLayout>

#include "app/components/buttons/option_buttons_widget/options_menu_button.h"

namespace palvo {

OptionButtonsWidget::OptionButtonsWidget(QList<MenuOptionItem> items, QSize minimumSize, QWidget* parent)
    : QWidget(parent) {
    setMinimumSize(minimumSize);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new OptionsMenuButton(std::move(items), this);
    // In a larger area the button keeps its size and stays centred.
    layout->addWidget(button_, 0, 0, Qt::AlignCenter);
}

}  // namespace palvo
