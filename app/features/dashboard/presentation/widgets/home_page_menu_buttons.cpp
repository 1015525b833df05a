/*
 * Draws the column of panel buttons from a fixed table and outlines the selected one. A tap passes
 * the button's index to the dashboard controller; when the selection there changes, the binding
 * runs rebuild() again, which replaces the whole column. The buttons therefore never change their
 * own outline.
 */
#include "app/features/dashboard/presentation/widgets/home_page_menu_buttons.h"

#include "app/components/buttons/custom_button_utitt.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QVBoxLayout>

namespace {

struct PanelButton {
    const char* en;
    const char* ro;
    const char* icon;
};

// The position in this table is the selection number: tapping the third row, index 2, asks the
// controller for panel 2. Reordering rows changes which panel a button opens, and the loop in
// rebuild() expects four of them.
const PanelButton kButtons[] = {
    {"News", "Știri", "assets/general_icons/feed_icon.svg"},
    {"Subscriptions", "Abonamente", "assets/members/layers_icon_light.svg"},
    {"Information & Details", "Informații și detalii", "assets/general_icons/filters_icon.svg"},
    {"Active users history", "Istoric membri activi", "assets/general_icons/undo_icon.svg"},
};

}  // namespace

HomePageMenuButtons::HomePageMenuButtons(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    // The binding follows the reactive values that rebuild() reads, here detailsSelection.
    palvo::bind(this, [this] { rebuild(); });
}

void HomePageMenuButtons::rebuild() {
    auto& controller = palvo::controllers().find<DashboardController>();
    const int selected = controller.state().detailsSelection.value();
    // Null on the first run, where delete does nothing. Later it destroys the old buttons too, as
    // they are children of content_.
    delete content_;
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int index = 0; index < 4; ++index) {
        const PanelButton& b = kButtons[index];
        palvo::CustomButtonUTITT::Options options;
        options.onTap = [&controller, index] {
            palvo::runDetached(controller.changeDetailsSelection(index), QStringLiteral("Dashboard panel"));
        };
        options.iconAssetPath = QString::fromUtf8(b.icon);
        options.title = palvo::appLocalizations().pick(QString::fromUtf8(b.en), QString::fromUtf8(b.ro));
        options.top = 16;
        options.left = 22;
        options.right = 22;
        options.height = 80;
        options.iconSize = 30;
        if (index == selected) options.borderColor = palvo::colors::selectedBorder;
        auto* button = new palvo::CustomButtonUTITT(options, content_);
        button->setObjectName(QStringLiteral("panelButton%1").arg(index));
        column->addWidget(button);
    }
    layout_->addWidget(content_);
}
