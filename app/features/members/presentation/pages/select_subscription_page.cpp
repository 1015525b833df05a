/*
 * Draws one card for each entry of `subscriptionTypes` in a scroll area, with an arrow button
 * under it, and draws the lot again when the state it reads changes. A tap on a card merely
 * reports its index to the controller. The choice comes back as a colour in
 * `subscriptionCardColors`, which both paints the card and tells the arrow whether something is
 * chosen. The arrow then goes on to sub-page 1 or raises a warning.
 */
#include "app/features/members/presentation/pages/select_subscription_page.h"

#include "app/components/buttons/palvo_circular_button.h"
#include "app/components/containers/scroll_offsets.h"
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/widgets/subscription_card_widget.h"
#include "app/localization/app_localizations.h"
#include "platform/navigation/overlay.h"
#include "platform/reactive/binding.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Doubles as the mark of a chosen card: onNextPressed looks for exactly this value (alpha 255, red
// 209, green 32, blue 38), so it must equal the colour the controller stores for the selection. If
// the two drift apart, the arrow shows the warning even with a card chosen.
const QColor kSelectedCard = QColor::fromRgba(0xFFD12026);
}

SelectSubscriptionPage::SelectSubscriptionPage(SelectedMemberController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    palvo::bind(this, [this] { rebuild(); });
}

void SelectSubscriptionPage::rebuild() {
    const SelectedMemberState& state = controller_.state();
    // Until the types have a value the list is empty, and the page shows the arrow alone.
    const QList<palvo::ValueMap> types = state.subscriptionTypes.value().value_or(QList<palvo::ValueMap>());
    const QList<QColor> colors = state.subscriptionCardColors.value();

    // Redrawn for every card chosen: the list stays where the user had scrolled to.
    const palvo::ScrollOffsets offsets = palvo::ScrollOffsets::of(content_);
    // Null on the first run, where delete does nothing. Later it takes the old cards, scroll area
    // and button along as children, which is why the offsets are read before it.
    delete content_;
    content_ = new QWidget(this);
    layout_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(content_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* body = new QWidget(scroll);
    auto* cards = new QVBoxLayout(body);
    cards->setContentsMargins(22, 0, 22, 0);
    QPointer<SelectedMemberController> guard(&controller_);
    for (int i = 0; i < types.size(); ++i) {
        // A colour list shorter than the types yields transparent instead of reading past its end:
        // with 3 types and 2 colours, card 2 is transparent.
        auto* card = new SubscriptionCardWidget(types[i], colors.value(i, QColor(Qt::transparent)),
                                                [guard, i] {
                                                    if (guard) guard->onSelectSubscriptionEvent(i);
                                                },
                                                body);
        card->setObjectName(QStringLiteral("subscriptionCard%1").arg(i));
        cards->addWidget(card);
    }
    cards->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    auto* next = new palvo::PalvoCircularButton(
        {.onPressed = [this] { onNextPressed(); }, .svgAssetPath = QStringLiteral("assets/general_icons/right_arrow.svg"), .tinted = true},
        content_);
    next->setObjectName(QStringLiteral("nextSubscriptionButton"));
    column->addWidget(next, 0, Qt::AlignRight);
    // Comes last because the scroll area it acts on has to exist again, with its cards in place.
    offsets.restore(content_);
}

void SelectSubscriptionPage::onNextPressed() {
    if (controller_.state().subscriptionCardColors.value().contains(kSelectedCard)) {
        controller_.onSwitchPaymentSubPagesEvent(1);
        return;
    }
    palvo::Overlay* overlay = palvo::overlayFor(this);
    // With no overlay to show the dialog in, the press has no effect and the page stays.
    if (!overlay) return;
    const auto& t = palvo::appLocalizations();
    auto* dialog = new palvo::SimpleAlertDialogWithOneButton(
        QString(),
        t.pick(QStringLiteral("You need to select a subscription to move forward"),
               QStringLiteral("Trebuie să selectezi un abonament pentru a continua")),
        QStringLiteral("assets/general_icons/warning.svg"), t.pick(QStringLiteral("Warning"), QStringLiteral("Atenționare")));
    dialog->setObjectName(QStringLiteral("selectSubscriptionWarning"));
    overlay->showDialog(dialog);
}
