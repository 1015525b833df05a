/*
 * Shows the payments the controller has chosen for display, one card each, below the day filter.
 * The filter's events go to the controller, which works out the displayed list; the slot here then
 * redraws the cards from it. No filtering takes place in this view, and it does not ask whether
 * the payments are card or cash ones.
 */
#include "app/features/sales/presentation/widgets/list_of_sold_subscriptions_view.h"

#include "app/components/cards/card_wrld.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/containers/scroll_column.h"
#include "app/features/sales/presentation/controller/sales_controller.h"
#include "app/features/sales/presentation/widgets/sales_day_filter.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Turns one payment into a card of labelled entries. The caller says whether it is the last, since
// a payment does not know its place in the list.
QWidget* paymentCard(const palvo::SubscriptionPaymentEntryModel& payment, const palvo::TransformDateController& dates, bool isLast,
                     QWidget* parent) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    const QString hour = payment.subscriptionRestrictedHour.value_or(QString());
    // Stored payments write null, not "", for a subscription without hours or sessions: both mean none.
    const bool fullTime = hour.isEmpty();
    const bool hasSessions = !payment.subscriptionSessions.value_or(QString()).isEmpty();
    // A payment without a date is shown with the current time, the same rule the controller gives
    // for its day labels, so the card and the day filter treat it alike.
    const QDateTime paid = payment.dateOfPayment ? payment.dateOfPayment->toQDateTime() : palvo::clock::now();
    // An hour text such as "8-12" gives "Limited access" with that text; null or "" gives "Access"
    // with "Full time". The sessions entry stays in the list even when there are none and is
    // hidden by its visible flag.
    return new palvo::CardWRLD(
        {.entries = {{.entryName = t.pick(QStringLiteral("Name"), QStringLiteral("Nume")), .value = payment.userName},
                     {.entryName = t.pick(QStringLiteral("Subscription"), QStringLiteral("Abonament")), .value = payment.subscriptionTitle},
                     {.entryName = t.pick(QStringLiteral("Price"), QStringLiteral("Preț")), .value = payment.subscriptionPrice,
                      .iconPath = QStringLiteral("assets/general_icons/price_tag.svg")},
                     {.entryName = fullTime ? t.pick(QStringLiteral("Access"), QStringLiteral("Acces"))
                                            : t.pick(QStringLiteral("Limited access"), QStringLiteral("Acces limitat")),
                      .value = fullTime ? t.pick(QStringLiteral("Full time"), QStringLiteral("Program complet")) : hour,
                      .iconPath = QStringLiteral("assets/general_icons/stop_watch.svg")},
                     {.entryName = t.pick(QStringLiteral("Number of sessions"), QStringLiteral("Număr de sesiuni")),
                      .value = payment.subscriptionSessions,
                      .iconPath = QStringLiteral("assets/general_icons/trainer.svg"),
                      .visible = hasSessions},
                     {.entryName = t.pick(QStringLiteral("Payment date"), QStringLiteral("Data plății")), .value = dates.prettyDate(paid)}},
         .isLast = isLast},
        parent);
}

}  // namespace

ListOfSoldSubscriptionsView::ListOfSoldSubscriptionsView(SalesController& controller, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // No spacing is needed, because the filter brings its own margin of 12 at the bottom.
    column->setSpacing(0);
    // The filter stands outside the slot below, so a new list of payments does not remake it. It
    // is given its events as callbacks and so does not name the controller's methods itself.
    column->addWidget(new SalesDayFilter(
        controller, [&controller](bool ticked) { controller.onUpdateDropDownCheckBox(ticked); },
        [&controller](const QString& day) { controller.onUpdateDropDownEvent(day); }, this));
    column->addWidget(new palvo::RebuildingSlot(
                          [&controller](QWidget* slot) -> QWidget* {
                              QVBoxLayout* list = nullptr;
                              QScrollArea* scroll = palvo::scrollColumn(slot, &list);
                              const auto& payments = controller.state().displayedPayments.value();
                              // One formatter serves all cards of this redraw; paymentCard uses it
                              // only during the call.
                              const palvo::TransformDateController dates;
                              // With three payments, index 2 is the last, as 2 + 1 == 3. Comparing
                              // i + 1 avoids size() - 1, which would wrap round for an empty list;
                              // that case skips the loop and leaves an empty column.
                              for (std::size_t i = 0; i < payments.size(); ++i)
                                  list->addWidget(paymentCard(payments[i], dates, i + 1 == payments.size(), scroll->widget()));
                              // Takes up the height left over, so a few cards stay at the top
                              // instead of spreading out.
                              list->addStretch(1);
                              return scroll;
                          },
                          this),
                      1);
}
