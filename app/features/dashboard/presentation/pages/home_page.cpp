#include "app/features/dashboard/presentation/pages/home_page.h"

#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/containers/scroll_column.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/theme/app_font_styles.h"
#include "app/features/dashboard/presentation/widgets/active_members_container.h"
#include "app/features/dashboard/presentation/widgets/add_member_view_widget.h"
#include "app/features/dashboard/presentation/widgets/home_page_menu_buttons.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

HomePage::HomePage(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    scroll_ = palvo::scrollColumn(this, &column);
    outer->addWidget(scroll_);
    auto* content = column->parentWidget();
    column->setContentsMargins(0, 0, 0, 22);

    auto* dateRow = new QHBoxLayout();
    dateRow->setContentsMargins(22, 0, 22, 0);
    dateRow->setSpacing(10);
    dateRow->addWidget(new palvo::SvgPicture(QStringLiteral("assets/general_icons/calendar_svg.svg"), {28, 28}, std::nullopt, content));
    // A fresh instance reads the month names of the texts in force now; the shared one keeps the
    // names of its first use.
    // In a narrow panel (or a wider font) the date goes on two lines rather than holding the panel wide.
    auto* date = new palvo::ElidedLabel(2, content);
    date->setText(palvo::TransformDateController().prettyDate(palvo::clock::now()));
    date->setObjectName(QStringLiteral("today"));
    palvo::applyTextStyle(date, palvo::AppFontStyles::instance().createStyle(700, 22));
    dateRow->addWidget(date, 1);
    column->addLayout(dateRow);

    column->addWidget(new ActiveMembersContainer(content));
    column->addWidget(new HomePageMenuButtons(content));
    column->addWidget(new AddMemberViewWidget(content));
    column->addStretch(1);
}

// The panel is never narrower than its content beside the scroll bar: a narrower one would hide the
// content's right side under the bar (the date, the cards' borders, the form's field).
QSize HomePage::minimumSizeHint() const {
    const QWidget* content = scroll_->widget();
    return {content->minimumSizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width(),
            QWidget::minimumSizeHint().height()};
}
