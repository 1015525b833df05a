/*
 * Draws a card with a caption and a large number bound to activeMembers in the
 * DashboardController's state. The caption is set once, while the number is written by the
 * binding, so nothing has to call this widget when the count changes.
 */
#include "app/features/dashboard/presentation/widgets/active_members_container.h"

#include "app/components/containers/decorated_box.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QLabel>
#include <QVBoxLayout>

ActiveMembersContainer::ActiveMembersContainer(QWidget* parent) : QWidget(parent) {
    const auto& fonts = palvo::AppFontStyles::instance();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(22, 16, 22, 0);
    auto* card = new palvo::DecoratedBox(palvo::PalvoBoxDecorations::instance().standardBoxDecoration(), this);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    auto* label = new QLabel(palvo::appLocalizations().pick(QStringLiteral("Active members in last hour"),
                                                            QStringLiteral("Membri activi în ultima oră")),
                             card);
    label->setWordWrap(true);
    palvo::applyTextStyle(label, fonts.createStyle(400, 18, palvo::colors::divider));
    // Created without text; the binding at the end fills it, so the label must exist before that
    // call.
    count_ = new QLabel(card);
    count_->setObjectName(QStringLiteral("activeMembers"));
    palvo::applyTextStyle(count_, fonts.createStyle(800, 56));
    column->addWidget(label);
    column->addWidget(count_);
    const DashboardState& state = palvo::controllers().find<DashboardController>().state();
    // The value is read inside the callback, which is what ties the label to it. The state is
    // captured by reference and has to outlive the label.
    palvo::bind(count_, [this, &state] { count_->setText(QString::number(state.activeMembers.value())); });
}
