/*
 * Shows a member's payment status, the details of the current subscription and the payment
 * history, two entries at first and the rest on request. The constructor binds rebuild, which
 * draws the whole panel from the controller's state and keeps the scroll position. The controller
 * decides what is overdue and how many payments to show, and the "Show more" button only flips a
 * flag there, which leads to the next redraw.
 */
#include "app/features/members/presentation/pages/payment_view.h"

#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/components/buttons/palvo_text_button.h"
#include "app/components/containers/scroll_offsets.h"
#include "app/components/cards/card_wrld.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/binding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A missing date gives an empty string, so the row or card entry stays in place with a blank
// value.
QString pretty(const std::optional<palvo::DateTime>& date) {
    return date ? palvo::TransformDateController().prettyDate(date->toQDateTime()) : QString();
}

// The match is exact and case-sensitive: "Cash" gives the wallet, while "cash" or an empty type
// gives no icon.
std::optional<QString> iconOfType(const QString& type) {
    if (type == QLatin1String("Cash")) return QStringLiteral("assets/general_icons/wallet.svg");
    if (type == QLatin1String("Card")) return QStringLiteral("assets/general_icons/card.svg");
    return std::nullopt;
}

}  // namespace

// The controller is kept twice: as a reference for drawing, and as a weak pointer for the
// destructor, which may run after the controller is gone.
PaymentView::PaymentView(SelectedMemberController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), guard_(&controller), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    palvo::bind(this, [this] { rebuild(); });
}

// Leaving the panel folds the history again.
PaymentView::~PaymentView() {
    // The fold flag lives in the controller's state and would outlast this view. The weak pointer
    // skips the reset when the controller was destroyed first.
    if (guard_) guard_->state().isShowMorePayments.set(false);
}

void PaymentView::rebuild() {
    const auto& t = palvo::appLocalizations();
    const SelectedMemberState& state = controller_.state();
    const palvo::GymUserEntryModel entry = state.gymEntry.value();
    const QList<palvo::PaymentHistoryModel> payments = state.payments.value().value_or(QList<palvo::PaymentHistoryModel>());
    const bool showMore = state.isShowMorePayments.value();
    // Decides the status text and its colour, and also turns the next payment and the session
    // count red.
    const bool overdue = controller_.isPaymentOverdue();
    // Computed from the same payments as the local list and not larger than it, so the loop below
    // stays within bounds.
    const int shown = controller_.setListSize();

    // Redrawn for new data (a payment recorded), the list stays where the user had scrolled to.
    const palvo::ScrollOffsets offsets = palvo::ScrollOffsets::of(content_);
    // Comes after the offsets are taken, as they are read from this old scroll area. On the first
    // run it is null and the delete does nothing.
    delete content_;
    auto* scroll = new QScrollArea(this);
    content_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    layout_->addWidget(scroll);
    auto* body = new QWidget(scroll);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(22, 0, 22, 22);
    rows->setSpacing(0);

    auto* status = new QLabel(overdue ? t.pick(QStringLiteral("Payment is overdue for this member."),
                                               QStringLiteral("Plata este întârziată pentru acest membru."))
                                      : t.pick(QStringLiteral("This member is up to date with the payment for the subscription this month"),
                                               QStringLiteral("Membrul este la zi cu plata pentru abonamentul din această lună")),
                              body);
    status->setObjectName(QStringLiteral("paymentStatusText"));
    status->setWordWrap(true);
    palvo::applyTextStyle(status, palvo::AppFontStyles::instance().createStyle(500, 16, overdue ? palvo::colors::error : palvo::colors::text));
    rows->addWidget(status);

    bool first = true;
    // Captures first by reference: the call for "Next payment" passes true and clears it, so the
    // rows after it are not marked as first, whichever optional ones are present.
    auto row = [&](const QString& name, const QString& label, const QString& value, bool red) {
        palvo::DisplayDataButton::Options options{.label = label, .value = value, .isFirstEntry = first};
        if (red) options.textColor = palvo::colors::error;
        first = false;
        auto* button = new palvo::DisplayDataButton(std::move(options), body);
        button->setObjectName(name);
        rows->addWidget(button);
    };
    // Drawn even without a date, unlike the rows below, which appear only when the entry has their
    // value.
    row(QStringLiteral("nextPaymentRow"), t.pick(QStringLiteral("Next payment"), QStringLiteral("Următoarea plată")),
        pretty(entry.next_payment), overdue);
    if (entry.subscriptionTypeName)
        row(QStringLiteral("subscriptionRow"), t.pick(QStringLiteral("Subscription"), QStringLiteral("Abonament")),
            *entry.subscriptionTypeName, false);
    if (entry.timeSubscriptionRestriction)
        row(QStringLiteral("limitedAccessRow"), t.pick(QStringLiteral("Limited access"), QStringLiteral("Acces limitat")),
            *entry.timeSubscriptionRestriction, false);
    // A count of 0 is still a value and shows as "0". Red here follows the payment date, not the
    // number of sessions left.
    if (entry.numberOfSessions)
        row(QStringLiteral("sessionsRow"), t.pick(QStringLiteral("Number of sessions"), QStringLiteral("Număr de sesiuni")),
            QString::number(*entry.numberOfSessions), overdue);

    auto* historyLine = new QHBoxLayout;
    historyLine->setContentsMargins(0, 25, 0, 10);
    auto* history = new QLabel(t.pick(QStringLiteral("Payment history"), QStringLiteral("Istoric plăți")), body);
    palvo::applyTextStyle(history, palvo::AppFontStyles::instance().createStyle(700, 20));
    historyLine->addWidget(history, 1);
    // The limit of 2 must match the one in setListSize. With 2 payments both are shown and there
    // is no button; with 5, two are shown and the button unfolds the other three.
    if (payments.size() > 2) {
        // The handler takes a pointer to the controller and so needs nothing of this view.
        SelectedMemberController* controller = &controller_;
        auto* more = new palvo::PalvoTextButton(
            {.onPressed = [controller] { controller->onPressShowMorePaymentsEvent(); },
             .text = showMore ? t.pick(QStringLiteral("Show less"), QStringLiteral("Arată mai puțin"))
                              : t.pick(QStringLiteral("Show more"), QStringLiteral("Arată mai mult"))},
            body);
        more->setObjectName(QStringLiteral("showMorePaymentsButton"));
        historyLine->addWidget(more);
    }
    rows->addLayout(historyLine);

    for (int i = 0; i < shown; ++i) {
        const palvo::PaymentHistoryModel& payment = payments[i];
        // The index means the same payment in the controller, as both read the list from the same
        // state.
        const QString type = controller_.getPaymentTypeOfPayment(i);
        palvo::CardWRLD::Options card;
        card.left = card.right = 0;
        // Marks the last card drawn, not the last payment: folded with five payments, that is
        // index 1.
        card.isLast = i == shown - 1;
        card.entries = {
            {.entryName = t.pick(QStringLiteral("Payment date"), QStringLiteral("Data plății")), .value = pretty(payment.payment_date)},
            {.entryName = t.pick(QStringLiteral("Place of payment"), QStringLiteral("Locul plății")), .value = payment.place.value_or(QString())},
            {.entryName = t.pick(QStringLiteral("Type of payment"), QStringLiteral("Tip de plată")), .value = type, .iconPath = iconOfType(type)},
        };
        auto* widget = new palvo::CardWRLD(card, body);
        widget->setObjectName(QStringLiteral("paymentCard%1").arg(i));
        rows->addWidget(widget);
    }
    rows->addStretch(1);
    // The body is handed over after its layout is filled, as Qt needs the layout in place by then
    // to show it.
    scroll->setWidget(body);
    // Last of all, since a position further down can be restored only when the rows that reach
    // that far exist.
    offsets.restore(scroll);
}
