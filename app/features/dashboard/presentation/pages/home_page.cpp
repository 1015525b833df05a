#include "app/features/dashboard/presentation/pages/home_page.h"

#include "app/components/svg/svg_picture.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/theme/app_font_styles.h"
#include "app/features/dashboard/presentation/widgets/active_members_container.h"
#include "app/features/dashboard/presentation/widgets/add_member_view_widget.h"
#include "app/features/dashboard/presentation/widgets/home_page_menu_buttons.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

HomePage::HomePage(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 22);
    column->setSpacing(0);

    auto* dateRow = new QHBoxLayout();
    dateRow->setContentsMargins(22, 0, 22, 0);
    dateRow->setSpacing(10);
    dateRow->addWidget(new palvo::SvgPicture(QStringLiteral("assets/general_icons/calendar_svg.svg"), {28, 28}, std::nullopt, content));
    // A fresh instance reads the month names of the texts in force now; the shared one keeps the
    // names of its first use.
    auto* date = new QLabel(palvo::TransformDateController().prettyDate(palvo::clock::now()), content);
    date->setObjectName(QStringLiteral("today"));
    palvo::applyTextStyle(date, palvo::AppFontStyles::instance().createStyle(700, 22));
    dateRow->addWidget(date, 1);
    column->addLayout(dateRow);

    column->addWidget(new ActiveMembersContainer(content));
    column->addWidget(new HomePageMenuButtons(content));
    column->addWidget(new AddMemberViewWidget(content));
    column->addStretch(1);
    scroll->setWidget(content);
}
