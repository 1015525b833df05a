/*
 * Lays out the profile's details, links and gym selector, and starts the actions behind the
 * buttons. Web pages, the password reset and the log-out are launched as detached tasks, because a
 * button callback cannot await them. The profile controller is looked up when an action needs it
 * rather than stored in the page, which matters because signing out removes it.
 */
#include "app/features/profile/presentation/pages/profile_body_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "app/components/buttons/menu_button_section.h"
#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/core/common_datasources/launch_web/web_launcher.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/profile/presentation/controller/profile_controller.h"
#include "app/features/profile/presentation/widgets/admin_details_view.h"
#include "app/features/profile/presentation/widgets/buttons_column_widget.h"
#include "app/features/profile/presentation/widgets/change_password_dialog.h"
#include "app/features/profile/presentation/widgets/maker_web_pages.h"
#include "app/features/profile/presentation/widgets/select_gym_column.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/navigation/overlay.h"
#include "platform/registry/controller_registry.h"

namespace {

const QString kArrow = QStringLiteral("assets/general_icons/right_arrow.svg");

// The page's language follows the system locale, while the button texts follow the app's
// localizations. With the system locale en_GB, privacy leads to the page named privacyEn; with
// de_DE it leads to privacyRo.
void openWebPage(MakerWebPage page) {
    palvo::runDetached(palvo::WebLauncher::instance().launchWebPageWithUrl(makerWebPageAddress(page, palvo::systemLocaleName())),
                       QStringLiteral("launchWebPageWithUrl"));
}

}  // namespace

// Building the page also prepares its data: the details view reads the administrator, and the gym
// selector looks up the profile controller and has it load the gyms.
ProfileBodyPage::ProfileBodyPage(QWidget* parent) : QWidget(parent) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(40);
    row->addWidget(new palvo::SubFeaturePresentationContainer({.page = new AdminDetailsView, .width = 550, .height = 550}, this),
                   0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 25, 0, 0);
    right->setSpacing(20);
    // Builds one link row with the arrow icon. The row starts as a child of this page and moves
    // under the buttons panel when that panel adds it to its layout.
    auto entry = [this](const QString& text, std::function<void()> action) {
        return new palvo::MenuButtonSection(text, std::move(action), 20, 12, kArrow, this);
    };
    right->addWidget(new ButtonsColumnWidget(
        550,
        {entry(t.pick(QStringLiteral("Privacy and Policy"), QStringLiteral("Confidențialitate și Politică")),
               [] { openWebPage(MakerWebPage::privacy); }),
         entry(t.pick(QStringLiteral("Services"), QStringLiteral("Servicii")), [] { openWebPage(MakerWebPage::services); }),
         entry(t.pick(QStringLiteral("Reset your password "), QStringLiteral("Resetează parola")),
               [this] { openPasswordReset(); }),
         entry(t.pick(QStringLiteral("Log out"), QStringLiteral("Deconectare")), [this] { openLogOutConfirmation(); })},
        this));
    // Kept in a member so that gymSelector() can hand it out; as a child of the page it is deleted
    // with it.
    gymSelector_ = new SelectGymColumn(this);
    right->addWidget(gymSelector_);
    // Takes up the spare height so that the buttons and the selector stay at the top; the stretch
    // added to the row below does the same for the width.
    right->addStretch(1);
    row->addLayout(right);
    row->addStretch(1);
}

// Makes a new dialog on each call, so an address typed earlier is not carried over. The false
// argument keeps the dialog's back button visible.
void ProfileBodyPage::openPasswordReset() {
    ProfileController& controller = palvo::controllers().find<ProfileController>();
    auto* dialog = new ChangePasswordDialog(false, profilePasswordReset(controller));
    palvo::runDetached(palvo::PalvoDialogHandler::instance().showDialogPalvo(this, dialog), QStringLiteral("resetDialog"));
}

void ProfileBodyPage::openLogOutConfirmation() {
    palvo::Overlay* overlay = palvo::overlayFor(this);
    // Without an overlay the question cannot be asked, so nothing happens and the session goes on.
    if (!overlay) return;
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    // The confirm callback has to be passed to the alert's constructor, before the alert exists.
    // Both therefore share this holder, which is filled once the alert is built. The QPointer
    // inside turns null when the alert is deleted, so the callback can tell whether there is still
    // something to close.
    auto alert = std::make_shared<QPointer<palvo::AlertDialogFrame>>();
    auto confirm = [alert] {
        if (*alert) (*alert)->closeDialog();
        // The controller is looked up at the moment of confirming, not when the alert opens, so no
        // reference to it is held while the question is on screen.
        palvo::runDetached(palvo::controllers().find<ProfileController>().onSignOutEvent(), QStringLiteral("onSignOutEvent"));
    };
    *alert = new palvo::SimpleAlertDialogWithTwoButtons(
        t.pick(QStringLiteral("Cancel"), QStringLiteral("Anulează")), t.pick(QStringLiteral("Confirm"), QStringLiteral("Confirmă")),
        t.pick(QStringLiteral("Are you sure you want to log out?"), QStringLiteral("Ești sigur că vrei să te deconectezi?")),
        QStringLiteral("assets/general_icons/warning.svg"), confirm, t.pick(QStringLiteral("Warning"), QStringLiteral("Atenționare")),
        {.buttonOneColor = palvo::colors::divider});
    overlay->showDialog(*alert);
}
