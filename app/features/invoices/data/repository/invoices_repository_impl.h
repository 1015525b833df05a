/*
 * Binds the domain's repository interface to the datasource, so callers that hold the interface
 * need not know where invoices are read or saved. The datasource is passed in and shared, so
 * several owners may use the same one.
 */
#pragma once

#include "app/features/invoices/data/datasource/invoices_datasource.h"
#include "app/features/invoices/domain/invoices_repository.h"

#include <memory>

class InvoicesRepositoryImpl : public InvoicesRepository {
public:
    explicit InvoicesRepositoryImpl(std::shared_ptr<InvoicesDatasource> datasource);
    QCoro::Task<QStringList> getMonthsWithInvoices(QString gymId) override;
    QCoro::Task<std::vector<InvoiceEntry>> fetchInvoicesByMonth(QString gymId, QString monthId) override;
    QCoro::Task<DownloadReport> downloadPdfDesktop(QString fileName, QString documentUrl) override;
    QCoro::Task<DownloadReport> downloadMultiplePdfsDesktop(QString monthId, QString series,
                                                            std::vector<InvoiceSelection> entries) override;

private:
    std::shared_ptr<InvoicesDatasource> datasource_;
};
