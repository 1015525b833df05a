/*
 * Forwards each repository call to the datasource and awaits its answer, with no caching, mapping
 * or error handling in between. Parameters come in by value, so the coroutine owns them while it
 * is suspended, and are moved on because nothing here reads them again.
 */
#include "app/features/invoices/data/repository/invoices_repository_impl.h"

// The shared pointer keeps the datasource alive for as long as this repository exists.
InvoicesRepositoryImpl::InvoicesRepositoryImpl(std::shared_ptr<InvoicesDatasource> datasource) : datasource_(std::move(datasource)) {}

QCoro::Task<QStringList> InvoicesRepositoryImpl::getMonthsWithInvoices(QString gymId) {
    co_return co_await datasource_->getMonthsWithInvoices(std::move(gymId));
}

QCoro::Task<std::vector<InvoiceEntry>> InvoicesRepositoryImpl::fetchInvoicesByMonth(QString gymId, QString monthId) {
    co_return co_await datasource_->fetchInvoicesByMonth(std::move(gymId), std::move(monthId));
}

QCoro::Task<DownloadReport> InvoicesRepositoryImpl::downloadPdfDesktop(QString fileName, QString documentUrl) {
    co_return co_await datasource_->downloadPdfDesktop(std::move(fileName), std::move(documentUrl));
}

QCoro::Task<DownloadReport> InvoicesRepositoryImpl::downloadMultiplePdfsDesktop(QString monthId, QString series,
                                                                                std::vector<InvoiceSelection> entries) {
    co_return co_await datasource_->downloadMultiplePdfsDesktop(std::move(monthId), std::move(series), std::move(entries));
}
