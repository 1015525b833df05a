/*
 * Builds the sign-in box as a stack of two layers, a loading indicator and the form, and lets the
 * shared loading flag decide which one shows. The button and the Enter key in the password field
 * both lead to one submit step, which checks the form and starts the controller's sign-in without
 * waiting for it. What is typed lives in the controller's state, not in this widget, so the
 * controller can clear it after a success. The reset link opens the profile feature's password
 * dialog.
 */
#include "app/features/authentication/presentation/widgets/login_area_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "app/features/authentication/presentation/controller/authentication_controller.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/features/profile/presentation/widgets/change_password_dialog.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

namespace {

// Both colours are written as 0xAARRGGBB. The leading FF makes them opaque; with 00 there,
// fromRgba would give a fully transparent colour.
const QColor kBoxColor = QColor::fromRgba(0xFF3B3B41);
const QColor kLinkColor = QColor::fromRgba(0xFF004AFF);

// An address typed with a blank around it is still an address; it is sent as typed all the same.
palvo::FieldValidator trimmedEmail() {
    // The inner check is built once and moved into the returned lambda, which outlives this call.
    return [check = palvo::FormValidators::email()](const QString& value) { return check(value.trimmed()); };
}

}  // namespace

LoginAreaWidget::LoginAreaWidget(QWidget* parent) : QWidget(parent) {
    auto& controller = palvo::controllers().find<AuthenticationController>();
    // The fields below hold plain pointers into this state, so the widget shares its ownership
    // instead of relying on the controller, which a sign-out replaces.
    state_ = controller.state;
    const palvo::AppLocalizations& t = palvo::appLocalizations();

    auto* stack = new QStackedLayout(this);
    auto* loading = new palvo::LinearProgressIndicatorCustom(0.1, this);
    // Must be added before the form: the binding further down selects the indicator by the fixed
    // index 0.
    stack->addWidget(loading);

    auto* form = new palvo::PalvoForm(this);
    // submit() reaches the form through this QPointer, which turns null by itself when the form is
    // destroyed.
    state_->formKey = form;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);

    auto* instruction = new QLabel(
        t.pick(QStringLiteral("Please enter your credentials below to access the administration panel for Palvo"),
               QStringLiteral("Adaugă datele tale pentru a accesa panoul de administrare Palvo")),
        form);
    instruction->setWordWrap(true);
    palvo::applyTextStyle(instruction, palvo::Themes::text(palvo::ThemeText::bodyLarge).withWeight(700));
    column->addWidget(instruction);

    // The field names "email" and "password" are the keys submit() reads the values by, so a
    // rename has to be made in both places.
    column->addWidget(new palvo::RegularTextField(
        {.name = QStringLiteral("email"),
         .label = QStringLiteral("Email"),
         .hint = QStringLiteral("name@example.com"),
         .validator = palvo::FormValidators::compose({palvo::FormValidators::required(), trimmedEmail()}),
         .controller = &state_->emailController},
        form));
    column->addWidget(new palvo::RegularTextField({.name = QStringLiteral("password"),
                                                   .label = t.pick(QStringLiteral("Password"), QStringLiteral("Parolă")),
                                                   .validator = palvo::FormValidators::required(),
                                                   .controller = &state_->passwordController,
                                                   .obscureText = true,
                                                   .onSubmitted = [this](const QString&) { submit(); }},
                                                  form));

    auto* forgot = new QWidget(form);
    auto* forgotRow = new QHBoxLayout(forgot);
    forgotRow->setContentsMargins(0, 0, 0, 0);
    forgotRow->setSpacing(6);
    auto* forgotText = new QLabel(t.pick(QStringLiteral("Forgot password?"), QStringLiteral("Ai uitat parola?")), forgot);
    palvo::applyTextStyle(forgotText, {palvo::palvoFont(400, 14), Qt::white});
    resetLink_ = new QPushButton(t.pick(QStringLiteral("Press here"), QStringLiteral("Apasă aici")), forgot);
    resetLink_->setFlat(true);
    resetLink_->setCursor(Qt::PointingHandCursor);
    QFont linkFont = palvo::palvoFont(300, 14);
    linkFont.setUnderline(true);
    resetLink_->setFont(linkFont);
    // QColor::name() leaves out the alpha part, so the link colour enters the style sheet as
    // #004aff.
    resetLink_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 0; }")
                                  .arg(kLinkColor.name()));
    connect(resetLink_, &QPushButton::clicked, this, &LoginAreaWidget::openPasswordReset);
    forgotRow->addWidget(forgotText);
    forgotRow->addWidget(resetLink_);
    forgotRow->addStretch(1);
    column->addWidget(forgot);

    signIn_ = new palvo::PalvoRegularButton({.onPressed = [this] { submit(); },
                                             .text = t.pick(QStringLiteral("Sign in"), QStringLiteral("Autentificare")),
                                             .top = 22, .left = 22, .right = 22, .bottom = 22},
                                            form);
    // The alignment keeps the button at its own width in the middle of the column; without it the
    // layout would stretch it across the form.
    column->addWidget(signIn_, 0, Qt::AlignHCenter);
    stack->addWidget(form);

    // A copy for the lambda, so the binding owns the state itself and does not reach it through
    // this widget.
    const std::shared_ptr<AuthenticationState> state = state_;
    // While loading the index is 0, the indicator; otherwise it is the form's, which is 1 here as
    // the second widget added.
    palvo::bind(this, [stack, form, state] { stack->setCurrentIndex(state->isLoading.value() ? 0 : stack->indexOf(form)); });

#ifdef PALVO_DEVELOPMENT
    // End-to-end runs of development builds sign in through this form: PALVO_TEST_SIGN_IN holds
    // "<e-mail><TAB><password>", typed into the fields and submitted once, the first time a form shows.
    // Release builds have no such door.
    static bool testSignInDone = false;
    // Exactly two parts are required. An unset variable splits into one empty part and a password
    // with a tab in it gives three parts, so neither is submitted.
    const QStringList testSignIn = qEnvironmentVariable("PALVO_TEST_SIGN_IN").split('\t');
    if (!testSignInDone && testSignIn.size() == 2) {
        // Set before the click is even queued, so a form built later in the same process, for
        // instance after a sign-out, does not sign in again.
        testSignInDone = true;
        // Runs on a later pass of the event loop, once this constructor has finished. With the
        // widget as context object the call is dropped if the widget is destroyed first.
        QTimer::singleShot(0, this, [this, testSignIn] {
            state_->emailController.setText(testSignIn[0]);
            state_->passwordController.setText(testSignIn[1]);
            signIn_->button()->click();
        });
    }
#endif
}

QPushButton* LoginAreaWidget::signInButton() const { return signIn_->button(); }

void LoginAreaWidget::submit() {
    // The pointer is tested before it is used, and the loading flag stops a second sign-in while
    // one is running. Validation comes last, so a submit during loading does not check the form
    // again.
    palvo::PalvoForm* form = state_->formKey;
    if (!form || state_->isLoading.value() || !form->validate()) return;
    // The controller of the moment: sign-out replaces it, and this page may be shown again after that.
    palvo::runDetached(palvo::controllers().find<AuthenticationController>().authenticateAdmin(form->value("email"),
                                                                                              form->value("password")),
                       QStringLiteral("authenticateAdmin"));
}

void LoginAreaWidget::openPasswordReset() {
    // The profile controller is looked up at the click, not kept from construction. The dialog's
    // task is detached, so this slot returns while the dialog is still open.
    auto* dialog = new ChangePasswordDialog(true, profilePasswordReset(palvo::controllers().find<ProfileController>()));
    palvo::runDetached(palvo::PalvoDialogHandler::instance().showDialogPalvo(this, dialog), QStringLiteral("resetDialog"));
}

void LoginAreaWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the rounded shape is filled: outside the 25-pixel corners the page's background stays
    // visible. Qt paints the child widgets afterwards, on top of the box.
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 25, 25);
    painter.fillPath(box, kBoxColor);
}
