/*
 * Shows the chosen month as an accordion over the months with invoices; a choice loads that month
 * and then folds the accordion. The slot builds the accordion from the controller's state, and the
 * choice runs as a detached coroutine.
 */
#include "app/features/invoices/presentation/widgets/invoice_month_selector.h"

#include "app/components/accordions/month_selector/month_selector_accordion.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/features/invoices/presentation/controller/invoices_controller.h"
#include "platform/async/async.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

QCoro::Task<void> chooseMonth(QPointer<InvoicesController> controller, QString monthId) {
    co_await controller->onTapDropdownSelectedMonth(monthId);
    // The pointer is tested again because the controller can be destroyed during the read. Folding
    // comes after it, so the list stays open until the month is loaded.
    if (controller) controller->state().monthSelectorController.collapse();
}

}  // namespace

InvoiceMonthSelector::InvoiceMonthSelector(InvoicesController& controller, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            InvoicesState& state = controller.state();
            QPointer<InvoicesController> guarded(&controller);
            // The expansion controller belongs to the state and not to the slot, so a rebuilt
            // accordion gets the same one.
            auto* header = palvo::monthSelectorAccordion(
                state.monthKey.value(), state.monthsWithInvoices.value(), state.monthSelectorController,
                [guarded](const QString& id) { palvo::runDetached(chooseMonth(guarded, id), QStringLiteral("Invoices month")); },
                slot);
            header->setObjectName(QStringLiteral("invoicesMonthSelector"));
            return header;
        },
        this));
}
