#pragma once

#include "app/core/common_models/invoice_model.h"

#include <QString>
#include <QStringList>

// An invoice of the month list and whether it is selected for download.
struct InvoiceEntry {
    palvo::InvoiceModel invoice;
    bool selected = false;

    bool operator==(const InvoiceEntry&) const = default;
};

// An invoice chosen for download: where its document is, whom it was issued to, and the month it
// belongs to (a selection may span months).
struct InvoiceSelection {
    QString documentUrl;
    QString clientName;
    QString monthId;

    bool operator==(const InvoiceSelection&) const = default;
};

// What a download did: nothing when the folder picker was cancelled, else the files written and the
// document addresses of the invoices that could not be saved.
struct DownloadReport {
    bool cancelled = false;
    QStringList savedFiles;
    QStringList failedUrls;

    bool failed() const { return !failedUrls.isEmpty(); }
};

// The file name of an invoice: the series, a blank, the month id, "-" and the client name.
QString invoiceFileName(const QString& series, const QString& monthId, const QString& clientName);
// Every character that Windows does not allow in a file name (the path separators among them) and
// every control character becomes "_", so the file lands in the chosen folder whatever the name.
QString safeFileName(const QString& name);
