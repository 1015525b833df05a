#include "app/features/profile/presentation/pages/profile_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/components/buttons/palvo_standard_back_button.h"
#include "app/components/common_custom_widgts/profile_header.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/features/profile/presentation/pages/profile_body_page.h"
#include "platform/registry/controller_registry.h"

ProfilePage::ProfilePage(QWidget* parent) : QWidget(parent) {
    const palvo::AdminModel admin = palvo::controllers().find<UserController>().admin.value();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(20);
    column->addWidget(new palvo::PalvoStandardBackButton({}, content), 0, Qt::AlignLeft);
    column->addWidget(new palvo::ProfileHeader({.name = admin.name.value_or(QString()),
                                                .subtitle = admin.email.value_or(QString()),
                                                .photoUrl = admin.imagePath.value_or(QString()),
                                                .loader = palvo::loadCachedNetworkImage},
                                               content));
    body_ = new ProfileBodyPage(content);
    column->addWidget(body_);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
}
