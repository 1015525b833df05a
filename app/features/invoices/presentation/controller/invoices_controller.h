#pragma once

#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/logger/logger_mixin.h"
#include "app/features/invoices/presentation/controller/invoices_state.h"
#include "platform/navigation/overlay.h"
#include "platform/registry/controller.h"

#include <QCoroTask>
#include <memory>

class DashboardController;
class InvoicesRepository;
class UserController;

// The Invoices page's logic: the months with invoices, a month's list narrowed to a day, selection
// and download. Lives as long as the page.
class InvoicesController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    InvoicesController(std::shared_ptr<InvoicesState> state, std::shared_ptr<InvoicesRepository> repository);

    InvoicesState& state() const { return *state_; }

    QCoro::Task<void> adminInvoicesInitState();
    QCoro::Task<void> selectMonthWithInvoicesAndSort();
    QCoro::Task<void> populateMonthInvoiceList();
    void updateListOfDaysByMonth();
    QCoro::Task<void> onTapDropdownSelectedMonth(QString monthId);
    void onCheckBoxTap(bool ticked);
    void onTapDropdownSelectedDay(const QString& label);
    void onTapInvoiceSelect(int index);
    void onCancelSelection(bool clear, bool isCalledOnConfirmAction = false);
    QCoro::Task<void> onDownloadPDF(int index);
    QCoro::Task<void> onTapDownloadMultiple();

    // The dialog that the confirm action of onCancelSelection closes.
    void setOpenDialog(palvo::OverlayHandle dialog) { openDialog_ = std::move(dialog); }
    // The pretty date without the year of an invoice's day (today when it has none).
    QString dayLabel(const palvo::InvoiceModel& invoice) const;

private:
    QString gymId() const;
    QString series() const;
    static InvoiceSelection selectionOf(const palvo::InvoiceModel& invoice, const QString& monthId);

    std::shared_ptr<InvoicesState> state_;
    std::shared_ptr<InvoicesRepository> repository_;
    UserController& user_;
    DashboardController& dashboard_;
    palvo::TransformDateController dates_;
    palvo::OverlayHandle openDialog_;
    // Each month read takes the next number; a read that finds a later one started leaves the list
    // to it.
    quint64 generation_ = 0;
};
