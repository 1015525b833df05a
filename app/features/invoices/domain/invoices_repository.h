/*
 * States what the invoices feature asks of its storage, as coroutines that take their arguments by
 * value, so a caller's strings may go while a task is suspended. The controller works against this
 * interface alone.
 */
#pragma once

#include "app/features/invoices/domain/invoice_download.h"

#include <QCoroTask>
#include <vector>

// The invoices of a gym, month by month, and their PDF documents.
class InvoicesRepository {
public:
    virtual ~InvoicesRepository() = default;
    virtual QCoro::Task<QStringList> getMonthsWithInvoices(QString gymId) = 0;
    virtual QCoro::Task<std::vector<InvoiceEntry>> fetchInvoicesByMonth(QString gymId, QString monthId) = 0;
    virtual QCoro::Task<DownloadReport> downloadPdfDesktop(QString fileName, QString documentUrl) = 0;
    virtual QCoro::Task<DownloadReport> downloadMultiplePdfsDesktop(QString monthId, QString series,
                                                                    std::vector<InvoiceSelection> entries) = 0;
};
