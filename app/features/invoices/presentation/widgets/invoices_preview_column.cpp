/*
 * Stacks a filter row, a scrolling list of invoice cards and the selection bar from top to bottom,
 * with the list taking the spare height. The row and the list come from builder functions handed
 * to rebuilding slots, which read the controller's state each time they run; the widgets keep no
 * copy of selection or filter. Taps travel the other way, as calls on the controller. A card names
 * its invoice by its position in displayedInvoices, so the list on screen and the list in the
 * state must have the same order.
 */
#include "app/features/invoices/presentation/widgets/invoices_preview_column.h"

#include "app/components/buttons/palvo_check_box.h"
#include "app/components/cards/card_wrld.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/containers/scroll_column.h"
#include "app/components/drop_down/drop_down_general_view.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "app/features/invoices/presentation/widgets/invoice_check_box.h"
#include "app/features/invoices/presentation/widgets/select_cancel_button.h"
#include "app/features/invoices/presentation/widgets/selected_invoices_container.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/clock/clock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The tap handlers capture index and not the entry, so a card is valid only while
// displayedInvoices keeps the order it was built from. The controller is captured by reference and
// must outlive the card.
QWidget* invoiceCard(InvoicesController& controller, const InvoiceEntry& entry, int index, bool selecting, bool isLast,
                     const palvo::TransformDateController& dates, QWidget* parent) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    const palvo::InvoiceModel& invoice = entry.invoice;
    auto* holder = new QWidget(parent);
    // Card and check box are both put in cell (0, 0) of this grid, which lays one over the other
    // instead of side by side.
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* card = new palvo::CardWRLD(
        {.entries = {{.entryName = t.pick(QStringLiteral("Subscription"), QStringLiteral("Abonament")), .value = invoice.subscriptionTypeName},
                     {.entryName = t.pick(QStringLiteral("Payment date"), QStringLiteral("Data plății")),
                      .value = dates.prettyDate(invoice.date ? invoice.date->toQDateTime() : palvo::clock::now())},
                     {.entryName = t.pick(QStringLiteral("Price"), QStringLiteral("Preț")), .value = invoice.price},
                     {.entryName = t.pick(QStringLiteral("Download PDF"), QStringLiteral("Descarcă PDF")),
                      .iconPath = QStringLiteral("assets/general_icons/pdf_logo.svg"),
                      .highlight = true,
                      .onLabelTap = [&controller, index] {
                          // The download is a coroutine and a tap handler cannot await it, so it
                          // is started detached, with a label for the task.
                          palvo::runDetached(controller.onDownloadPDF(index), QStringLiteral("Invoice download"));
                      }}},
         .onTap = [&controller, index] { controller.onTapInvoiceSelect(index); },
         .isLast = isLast},
        holder);
    card->setObjectName(QStringLiteral("invoiceCard"));
    grid->addWidget(card, 0, 0);
    if (selecting) {
        // Inside the card's top-right corner.
        auto* corner = new QWidget(holder);
        auto* place = new QHBoxLayout(corner);
        // The 12 above and 34 on the right move the check box inwards from the holder's corner, so
        // that it lands inside the card.
        place->setContentsMargins(0, 12, 34, 0);
        place->addWidget(new InvoiceCheckBox(controller, index, entry.selected, corner));
        grid->addWidget(corner, 0, 0, Qt::AlignTop | Qt::AlignRight);
        // The two widgets overlap in one cell, so stacking order decides which is drawn on top and
        // gets the click; the check box must be above the card.
        corner->raise();
    }
    return holder;
}

// Selection mode decides the content. Outside it the row has the day check box and the button,
// plus the day drop-down below when the filter is on; inside it only the button is left, even if
// the filter is still on.
QWidget* filterRow(InvoicesController& controller, QWidget* parent) {
    const InvoicesState& state = controller.state();
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 22, 0);
    const bool selecting = state.isSelecting.value();
    const bool filterOn = state.isDayFilterOn.value();
    if (!selecting) {
        auto* check = new palvo::PalvoCheckBox(
            {.value = filterOn,
             .onChanged = [&controller](bool ticked) { controller.onCheckBoxTap(ticked); },
             .label = palvo::appLocalizations().pick(QStringLiteral("Filter sales by days"), QStringLiteral("Filtrați vânzările după zile")),
             .left = 22, .right = 22, .top = 16},
            box);
        check->setObjectName(QStringLiteral("invoicesDayFilter"));
        row->addWidget(check);
    }
    // Keeps the button at the right edge, also in selection mode when no check box stands before
    // it.
    row->addStretch(1);
    row->addWidget(new SelectCancelButton(controller, box));
    column->addLayout(row);
    // The filter value alone is not enough: it can stay true while selecting, and the drop-down
    // must then stay hidden so that the day is not changed under a running selection.
    if (filterOn && !selecting) {
        auto* days = new palvo::DropDownGeneralView(
            state.dayLabels.value(), [&controller](const QString& day) { controller.onTapDropdownSelectedDay(day); },
            state.selectedDay.value(), box);
        days->setObjectName(QStringLiteral("invoicesDays"));
        column->addWidget(days);
    }
    return box;
}

}  // namespace

InvoicesPreviewColumn::InvoicesPreviewColumn(InvoicesController& controller, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new palvo::RebuildingSlot([&controller](QWidget* slot) { return filterRow(controller, slot); }, this));
    // This slot gets stretch factor 1 and the other two get none, so extra height goes to the
    // invoices.
    column->addWidget(new palvo::RebuildingSlot(
                          [&controller](QWidget* slot) -> QWidget* {
                              // scrollColumn fills this pointer with the layout inside the scroll
                              // area; the cards go there and take the scroll area's inner widget
                              // as parent.
                              QVBoxLayout* list = nullptr;
                              QScrollArea* scroll = palvo::scrollColumn(slot, &list);
                              const auto& invoices = controller.state().displayedInvoices.value();
                              const bool selecting = controller.state().isSelecting.value();
                              const palvo::TransformDateController dates;
                              // The position doubles as the card's index and as the test for the
                              // last card: with 3 invoices, i = 2 gives 2 + 1 == 3 and only that
                              // card is marked last. An empty list adds no cards, just the
                              // stretch.
                              for (std::size_t i = 0; i < invoices.size(); ++i)
                                  list->addWidget(invoiceCard(controller, invoices[i], int(i), selecting, i + 1 == invoices.size(), dates,
                                                              scroll->widget()));
                              list->addStretch(1);
                              return scroll;
                          },
                          this),
                      1);
    column->addWidget(new SelectedInvoicesContainer(controller, this));
}
