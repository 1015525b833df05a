/*
 * Builds the e-mail form for adding a member and keeps the control under it in step with the
 * state. The address lives in the DashboardController's text controller, not in this widget, and
 * both the button and the field's submit end in onAddPressed. That method validates and starts
 * addMemberEvent; showAction, run through a binding, swaps the button for a progress bar while
 * isAddingMember is set.
 */
#include "app/features/dashboard/presentation/widgets/add_member_view_widget.h"

#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

AddMemberViewWidget::AddMemberViewWidget(QWidget* parent) : QWidget(parent) {
    const auto& t = palvo::appLocalizations();
    auto& controller = palvo::controllers().find<DashboardController>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 16, 22, 0);
    column->setSpacing(16);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(palvo::colors::css(palvo::colors::divider)));
    column->addWidget(divider);

    auto* text = new QLabel(
        t.pick(QStringLiteral("Grow your business by adding new members. Please use the same email that user used to create an account"),
               QStringLiteral("Dezvoltă-ți afacerea adăugând noi membri. Te rugăm să folosești aceeași adresă de e-mail pe care "
                              "utilizatorul a folosit-o pentru a-și crea contul")),
        this);
    text->setWordWrap(true);
    palvo::applyTextStyle(text, palvo::AppFontStyles::instance().createStyle(300, 16, palvo::colors::divider));
    column->addWidget(text);

    // The layout is installed on the form itself and the field is its child, so form_->validate()
    // has the field within its own widget tree.
    form_ = new palvo::PalvoForm(this);
    auto* formLayout = new QVBoxLayout(form_);
    formLayout->setContentsMargins(0, 0, 0, 0);
    palvo::RegularTextField::Options options;
    options.name = QStringLiteral("email");
    options.label = QStringLiteral("Email");
    options.hint = QStringLiteral("member@example.com");
    // Two rules are combined: the text has to be an e-mail address, and it has to be there at all.
    options.validator = palvo::FormValidators::compose({palvo::FormValidators::email(), palvo::FormValidators::required()});
    // The field is given a pointer to the text controller in the dashboard state, so onAddPressed
    // can read the address from there. That state must outlive the field.
    options.controller = &controller.state().emailController;
    // Checked while typing, so the message shows before the button is pressed.
    options.onChanged = [this](const QString&) { form_->validate(); };
    // Submitting from the keyboard takes the same path as the button, including the validation and
    // the check for an add already running.
    options.onSubmitted = [this](const QString&) { onAddPressed(); };
    email_ = new palvo::RegularTextField(options, form_);
    formLayout->addWidget(email_);
    column->addWidget(form_);

    // The button or progress bar has a host of its own, so replacing it leaves the form, its text
    // and its focus untouched.
    actionHost_ = new QWidget(this);
    actionLayout_ = new QVBoxLayout(actionHost_);
    actionLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(actionHost_);
    palvo::bind(actionHost_, [this] { showAction(); });
}

void AddMemberViewWidget::showAction() {
    // Both values are read before the first return, so the binding follows both on each run. If
    // the add state were read after the blocked check, a blocked run would not depend on it.
    const bool blocked = palvo::AdminRestrictionController::instance().getCurrentGymModel().blockAddMember.value_or(false);
    const bool adding = palvo::controllers().find<DashboardController>().state().isAddingMember.value();
    // takeAt hands over the layout item but leaves its widget a child of the host, so both are
    // deleted; otherwise the old control would stay on screen beneath the new one.
    while (QLayoutItem* item = actionLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Blocking wins over a running add: the host stays empty, with neither button nor progress
    // bar.
    if (blocked) return;
    if (adding) {
        actionLayout_->addWidget(new palvo::LinearProgressIndicatorCustom(0.1, actionHost_), 0, Qt::AlignLeft);
        return;
    }
    auto* button = new palvo::PalvoRegularButton(
        {.onPressed = [this] { onAddPressed(); },
         .text = palvo::appLocalizations().pick(QStringLiteral("Add member"), QStringLiteral("Adaugă membru"))},
        actionHost_);
    button->setObjectName(QStringLiteral("addMemberButton"));
    actionLayout_->addWidget(button, 0, Qt::AlignLeft);
}

void AddMemberViewWidget::onAddPressed() {
    auto& controller = palvo::controllers().find<DashboardController>();
    // The running check comes first, so a second press during an add does nothing and does not
    // even validate. An invalid form stops here too, before any request is started.
    if (controller.state().isAddingMember.value() || !form_->validate()) return;
    // The call is detached, so this method returns at once; the progress bar appears when
    // isAddingMember changes, not from here.
    palvo::runDetached(controller.addMemberEvent(controller.state().emailController.text()), QStringLiteral("Add member"));
}
