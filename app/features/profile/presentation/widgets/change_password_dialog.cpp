/*
 * Builds a dialog that switches between an e-mail form and a loading indicator. The dialog knows
 * no controller: it gets a flag to watch and a function to call through PasswordResetBinding, so
 * different openers can use it. Pressing the button validates the form and calls the function, and
 * the flag then decides which of the two pages is on show.
 */
#include "app/features/profile/presentation/widgets/change_password_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/buttons/palvo_standard_back_button.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/theme/themes.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"

namespace {

// Word wrap lets the longer notices break into lines instead of forcing the dialog to their full
// width.
QLabel* text(const QString& content, const palvo::TextStyle& style, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    palvo::applyTextStyle(label, style);
    return label;
}

}  // namespace

// Ties the dialog to the profile controller. The function holds a QPointer rather than a
// reference, because the controller is removed at sign-out; a press after that does nothing.
PasswordResetBinding profilePasswordReset(ProfileController& controller) {
    QPointer<ProfileController> owner(&controller);
    return {&controller.state->isLoading, [owner](const QString& email) {
                if (owner) palvo::runDetached(owner->onResetPasswordEvent(email), QStringLiteral("onResetPasswordEvent"));
            }};
}

ChangePasswordDialog::ChangePasswordDialog(bool hideBackButton, PasswordResetBinding binding, QWidget* parent)
    : QWidget(parent) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    auto* stack = new QStackedLayout(this);
    // Must be added first: the binding at the end of this constructor shows the indicator by its
    // index 0.
    stack->addWidget(new palvo::LinearProgressIndicatorCustom(0.1, this));

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);
    if (!hideBackButton) column->addWidget(new palvo::PalvoStandardBackButton({}, content), 0, Qt::AlignLeft);
    const QString title = t.pick(QStringLiteral("Reset your password "), QStringLiteral("Resetează parola"));
    column->addWidget(text(title, palvo::Themes::text(palvo::ThemeText::headlineLarge), content));
    column->addWidget(text(t.pick(QStringLiteral("Notice, the email should be the one associated with your account."),
                                  QStringLiteral("Atenție, emailul trebuie să fie cel asociat cu contul tău.")),
                           palvo::Themes::text(palvo::ThemeText::titleSmall), content));
    column->addWidget(text(t.pick(QStringLiteral("We'll send you an email to reset your password."),
                                  QStringLiteral("Îți vom trimite un email pentru a reseta parola.")),
                           palvo::Themes::text(palvo::ThemeText::titleSmall), content));

    // The field is made as a child of the form, and its name "email" is the key under which the
    // button reads the value back, so the two must stay the same.
    form_ = new palvo::PalvoForm(content);
    auto* formColumn = new QVBoxLayout(form_);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->addWidget(new palvo::RegularTextField(
        {.name = QStringLiteral("email"),
         .label = QStringLiteral("Email"),
         .hint = QStringLiteral("name@example.com"),
         .validator = palvo::FormValidators::compose({palvo::FormValidators::email(), palvo::FormValidators::required()})},
        form_));
    column->addWidget(form_);
    // Copied out of the binding, since the button's callback lives on after this constructor's
    // parameter is gone.
    auto reset = binding.onResetPasswordEvent;
    column->addWidget(new palvo::PalvoRegularButton({.onPressed =
                                                         [form = form_, reset] {
                                                             // Validation comes first, so an empty or malformed
                                                             // address sends no request. A binding without a
                                                             // function is accepted too; the button then only
                                                             // validates.
                                                             if (form->validate() && reset) reset(form->value("email"));
                                                         },
                                                     .text = title},
                                                    content),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    stack->addWidget(content);
    // Makes the form the visible page. This is what counts when the binding has no flag, because
    // the stack would otherwise stay on the indicator, its first page.
    stack->setCurrentWidget(content);

    // Without a flag the dialog stays on the form for its whole life.
    if (const palvo::Rx<bool>* isLoading = binding.isLoading) {
        // The form page is not deleted while the indicator shows, so the typed address is still
        // there when the flag goes back to false.
        palvo::bind(this, [stack, content, isLoading] { stack->setCurrentIndex(isLoading->value() ? 0 : stack->indexOf(content)); });
    }
}
