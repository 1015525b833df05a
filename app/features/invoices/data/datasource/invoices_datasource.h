#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/invoices/data/datasource/folder_picker.h"
#include "app/features/invoices/domain/invoices_repository.h"
#include "platform/http/http_client.h"

#include <QSet>
#include <memory>

// Reads gyms/<gym>/invoices and saves invoice documents as PDF files in a folder the user picks.
// Reads never fail: a failed read is logged and gives what was read before it; an unreadable
// invoice is logged and skipped; an empty gym id reads nothing. Downloads report what they saved.
class InvoicesDatasource : private LoggerMixin {
public:
    explicit InvoicesDatasource(std::shared_ptr<FolderPicker> folderPicker);

    QCoro::Task<QStringList> getMonthsWithInvoices(QString gymId) const;
    // Newest first, invoices without a date last.
    QCoro::Task<std::vector<InvoiceEntry>> fetchInvoicesByMonth(QString gymId, QString monthId) const;
    QCoro::Task<DownloadReport> downloadPdfDesktop(QString fileName, QString documentUrl);
    // One folder for all; each file is named with its invoice's own month (`monthId` when an entry
    // has none). Two invoices of one download that would share a name get " (2)", " (3)" ...
    QCoro::Task<DownloadReport> downloadMultiplePdfsDesktop(QString monthId, QString series,
                                                            std::vector<InvoiceSelection> entries);

private:
    // Fetches `url` and writes it to `folder`/`fileName`(.pdf); `taken` holds the paths written by
    // this download so far. Gives the path written, or nothing after logging why.
    QCoro::Task<std::optional<QString>> _handleDownloadPdf(QString folder, QString fileName, QString url, QSet<QString>* taken);

    std::shared_ptr<FolderPicker> folderPicker_;
    palvo::HttpClient http_;
};
