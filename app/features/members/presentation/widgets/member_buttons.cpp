/*
 * Builds a column of buttons that open a member's panels, and guards the one that leads to the
 * payment update. The constructor fixes whether the member is overdue, then a binding fills the
 * rows and fills them again when the open panel's index changes, so the border follows the open
 * panel. Taps go through openPanel to the controller, except the "Paid until" tap, which first
 * passes through onPaidUntilTapped and may ask for confirmation in a dialog. The payment-active
 * flag is set on the controller before panel 2 is opened on either path.
 */
#include "app/features/members/presentation/widgets/member_buttons.h"

#include "app/components/buttons/custom_button_utitt.h"
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/clock/clock.h"
#include "platform/navigation/overlay.h"
#include "platform/reactive/binding.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {

// Starts the switch and returns at once; the caller does not learn when the panel has changed or
// whether the switch succeeded.
void openPanel(SelectedMemberController& controller, int index) {
    palvo::runDetached(controller.onSwitchSelectedMemberPageEvent(index), QStringLiteral("Member panel"));
}

}  // namespace

MemberButtons::MemberButtons(SelectedMemberController& controller, std::optional<QDateTime> nextPayment,
                             std::optional<std::int64_t> sessions, QWidget* parent)
    : QWidget(parent), controller_(controller), sessions_(sessions) {
    const QDateTime drawnAt = palvo::clock::now();
    const QDateTime shownDate = nextPayment.value_or(drawnAt);
    // Without a recorded date the moment of drawing stands in, which has passed by the time it is
    // compared: such a member reads as overdue.
    overdue_ = !nextPayment || *nextPayment < drawnAt;
    const auto& t = palvo::appLocalizations();

    // The rows sit in a host of their own, so the binding can empty and refill that layout without
    // touching the outer column.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* host = new QWidget(this);
    auto* rows = new QVBoxLayout(host);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    column->addWidget(host);

    // The lambda outlives the constructor, so the date and the layout pointers are captured by
    // value. Reading memberPageIndex inside it is what ties the redraw to the open panel.
    palvo::bind(host, [this, host, rows, shownDate, &t] {
        const int open = controller_.state().memberPageIndex.value();
        // takeAt hands over only the layout item, while the button stays a child of host, so both
        // are deleted. The spacing before the overdue warning has no widget; deleting its null
        // pointer does nothing.
        while (QLayoutItem* item = rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Rows appear in the order of the calls, whereas the panel number only decides the
        // highlight. A paid-up member gets panels 0, 1, 3, 2 from top to bottom; an overdue one
        // gets 0, 1, 2 and the warning.
        auto add = [&](int panel, const QString& name, const QString& title, const QString& icon,
                       std::function<void()> onTap, std::optional<QString> subtitle = std::nullopt) {
            palvo::CustomButtonUTITT::Options options;
            options.onTap = std::move(onTap);
            options.iconAssetPath = icon;
            options.title = title;
            options.subtitle = subtitle;
            options.top = 16;
            // The extra 10 pixels make room for the second line of text, which only the "Paid
            // until" row has.
            options.height = subtitle ? 90 : 80;
            options.iconSize = 28;
            if (panel == open) options.borderColor = palvo::colors::selectedBorder;
            auto* button = new palvo::CustomButtonUTITT(options, host);
            button->setObjectName(name);
            rows->addWidget(button);
        };
        add(0, QStringLiteral("userDetailsButton"), t.pick(QStringLiteral("User details"), QStringLiteral("Detalii utilizator")),
            QStringLiteral("assets/general_icons/user_star.svg"), [this] { openPanel(controller_, 0); });
        add(1, QStringLiteral("paymentsButton"), t.pick(QStringLiteral("Payments"), QStringLiteral("Plăți")),
            QStringLiteral("assets/general_icons/card.svg"), [this] { openPanel(controller_, 1); });
        if (!overdue_)
            add(3, QStringLiteral("checkInButton"), QStringLiteral("Check in"), QStringLiteral("assets/general_icons/checks.svg"),
                [this] { openPanel(controller_, 3); });
        add(2, QStringLiteral("paidUntilButton"), t.pick(QStringLiteral("Paid until"), QStringLiteral("Plătit până la")),
            QStringLiteral("assets/general_icons/right_arrow.svg"), [this] { onPaidUntilTapped(); },
            palvo::TransformDateController().prettyDate(shownDate));
        if (overdue_) {
            auto* warning = new QLabel(t.pick(QStringLiteral("Payment is overdue for this member."),
                                              QStringLiteral("Plata este întârziată pentru acest membru.")),
                                       host);
            warning->setObjectName(QStringLiteral("overdueText"));
            warning->setWordWrap(true);
            palvo::applyTextStyle(warning, palvo::AppFontStyles::instance().createStyle(500, 16, palvo::colors::error));
            // This adds a layout item without a widget, which the clearing loop above has to cope
            // with.
            rows->addSpacing(16);
            rows->addWidget(warning);
        }
    });
}

// An overdue member, or one with no sessions left, goes straight to the payment update. A missing
// session count is read as 1, so it does not count as used up: with a future payment date, no
// count or 5 sessions leads to the dialog, while 0 opens panel 2 directly.
void MemberButtons::onPaidUntilTapped() {
    if (overdue_ || sessions_.value_or(1) == 0) {
        controller_.setIsPaymentStillActiveEvent(false);
        openPanel(controller_, 2);
        return;
    }
    palvo::Overlay* overlay = palvo::overlayFor(this);
    // Without an overlay there is nowhere to ask, so the tap has no effect.
    if (!overlay) return;
    const auto& t = palvo::appLocalizations();
    // The button's callback is made before showDialog returns the handle. Both share this object,
    // so the callback sees the handle assigned to it further down.
    auto handle = std::make_shared<palvo::OverlayHandle>();
    SelectedMemberController* controller = &controller_;
    // The dialog can stay open for a long time; the guarded pointer turns null if the controller
    // is destroyed meanwhile, and the callback then does nothing.
    QPointer<SelectedMemberController> guard(controller);
    palvo::SimpleAlertDialogWithOneButton::Options options;
    options.updateIconColor = true;
    options.onPressed = [handle, guard] {
        if (!guard) return;
        guard->setIsPaymentStillActiveEvent(true);
        handle->close();
        openPanel(*guard, 2);
    };
    *handle = overlay->showDialog(new palvo::SimpleAlertDialogWithOneButton(
        t.pick(QStringLiteral("Change anyway"), QStringLiteral("Schimbă oricum")),
        t.pick(QStringLiteral("This member still have a valid subscription.\nPlease update after it's expired."),
               QStringLiteral("Acest membru are încă un abonament valid.\nTe rugăm să actualizezi după expirare.")),
        QStringLiteral("assets/general_icons/info.svg"), t.pick(QStringLiteral("Notice"), QStringLiteral("Notificare")),
        options));
}
