/*
 * Shows the selected member's profile and panel buttons in a scrolling area, with a removal button
 * fixed below it. The constructor binds rebuild, which throws the old content away and draws a
 * progress bar while the member loads, or the full page afterwards. Removal goes through a
 * confirmation dialog before the controller is asked to delete the member, and the controller's
 * state then drives the redraw.
 */
#include "app/features/members/presentation/pages/member_page.h"

#include "app/components/common_bottom_navigations/circular_button_bottom_navigation.h"
#include "app/components/common_custom_widgts/profile_header.h"
#include "app/components/containers/scroll_offsets.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/widgets/member_buttons.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/navigation/overlay.h"
#include "platform/reactive/binding.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

MemberPage::MemberPage(SelectedMemberController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    palvo::bind(this, [this] { rebuild(); });
}

void MemberPage::rebuild() {
    const SelectedMemberState& state = controller_.state();
    const bool loading = state.isLoading.value();
    const palvo::RegularUserModel user = state.user.value();
    const std::optional<QDateTime> nextPayment = state.nextPayment.value();
    const std::optional<std::int64_t> sessions = state.sessions.value();
    // Redrawn for new data (a field edited, a check-in), the page stays where the user had scrolled to.
    const palvo::ScrollOffsets offsets = palvo::ScrollOffsets::of(content_);
    // The scroll offsets must be read before this, since the old scroll area goes with its parent.
    // On the first run content_ is null and the delete does nothing.
    delete content_;
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("memberPageContent"));
    layout_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The progress bar has nothing to scroll, so this path returns without restoring the offsets.
    if (loading) {
        column->addWidget(new palvo::LinearProgressIndicatorCustom(0.1, content_), 1);
        return;
    }

    auto* scroll = new QScrollArea(content_);
    // The body follows the width of the view, which together with its ignored size hint and the
    // missing horizontal bar keeps long text within the panel.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the body, which sits inside the scroll area's viewport, so the
    // background behind the page shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget(scroll);
    // As wide as the panel, whatever the length of the e-mail address.
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(22, 22, 22, 0);
    rows->setSpacing(0);
    palvo::ProfileHeader::Options header;
    header.name = user.name.value_or(QString());
    header.subtitle = user.email.value_or(QString());
    header.photoUrl = user.imagePath.value_or(QString());
    rows->addWidget(new palvo::ProfileHeader(header, body));
    rows->addWidget(new MemberButtons(controller_, nextPayment, sessions, body));
    rows->addStretch(1);
    // Called once the body has its layout; Qt does not show a body whose layout is added after
    // setWidget. The scroll area owns the body from here on.
    scroll->setWidget(body);
    // Stretch 1 gives the scroll area all the spare height, so the removal button added below
    // stays in view while the rows scroll.
    column->addWidget(scroll, 1);

    palvo::CircularButtonBottomNavigation::Options bin;
    bin.iconAssetPath = QStringLiteral("assets/general_icons/bin.svg");
    bin.mini = true;
    bin.height = 90;
    // Capturing this is enough, as the button is a descendant of the page and is deleted with it.
    bin.onPressed = [this] { confirmRemoval(); };
    auto* removal = new palvo::CircularButtonBottomNavigation(bin, content_);
    removal->setObjectName(QStringLiteral("removeMemberButton"));
    column->addWidget(removal);
    // Comes last, when the new scroll area and its rows exist to take the offsets.
    offsets.restore(content_);
}

// Only the Continue button starts the removal. Without an overlay to hold the dialog nothing is
// asked and nothing is removed.
void MemberPage::confirmRemoval() {
    palvo::Overlay* overlay = palvo::overlayFor(this);
    if (!overlay) return;
    const auto& t = palvo::appLocalizations();
    // The dialog's callback is needed before showDialog returns the handle that closes the dialog.
    // Both share this object: the callback captures it while still empty, and the assignment at
    // the end fills it before a tap can use it.
    auto handle = std::make_shared<palvo::OverlayHandle>();
    // The dialog lies in the overlay and not in this page, so the callback tests a weak pointer in
    // case the controller has gone before the answer.
    QPointer<SelectedMemberController> controller(&controller_);
    palvo::SimpleAlertDialogWithTwoButtons::Options options;
    options.buttonTwoColor = palvo::colors::error;
    auto* dialog = new palvo::SimpleAlertDialogWithTwoButtons(
        t.pick(QStringLiteral("Cancel"), QStringLiteral("Anulează")),
        t.pick(QStringLiteral("Continue"), QStringLiteral("Continuă")),
        t.pick(QStringLiteral("Are you sure you want to delete this member?"),
               QStringLiteral("Ești sigur că vrei să ștergi acest membru?")),
        QStringLiteral("assets/general_icons/warning.svg"),
        [handle, controller] {
            handle->close();
            if (controller) palvo::runDetached(controller->onDeleteMemberEvent(), QStringLiteral("Remove member"));
        },
        t.pick(QStringLiteral("Warning"), QStringLiteral("Atenționare")), options);
    dialog->setObjectName(QStringLiteral("removeMemberDialog"));
    *handle = overlay->showDialog(dialog);
}
