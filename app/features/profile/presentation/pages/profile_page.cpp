/*
 * Puts the back button, the profile header and the profile body into one scrollable column. The
 * header is filled by a binding that reads the administrator from the user controller, so this
 * page needs no refresh call of its own.
 */
#include "app/features/profile/presentation/pages/profile_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/components/buttons/palvo_standard_back_button.h"
#include "app/components/common_custom_widgts/profile_header.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/features/profile/presentation/pages/profile_body_page.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

ProfilePage::ProfilePage(QWidget* parent) : QWidget(parent) {
    UserController& user = palvo::controllers().find<UserController>();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the content follow the width of the window; without it the content would keep its own
    // size inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(20);
    column->addWidget(new palvo::PalvoStandardBackButton({}, content), 0, Qt::AlignLeft);
    header_ = new palvo::ProfileHeader({.loader = palvo::loadCachedNetworkImage}, content);
    column->addWidget(header_);
    // The function holds the user controller by reference, so that controller must outlive the
    // binding. A missing name, e-mail or image path is passed on as an empty string.
    palvo::bind(header_, [header = header_, &user] {
        const palvo::AdminModel admin = user.admin.value();
        header->setProfile(admin.name.value_or(QString()), admin.email.value_or(QString()),
                           admin.imagePath.value_or(QString()));
    });
    body_ = new ProfileBodyPage(content);
    column->addWidget(body_);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
}
