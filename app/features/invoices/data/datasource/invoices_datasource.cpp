/*
 * Reads a gym's invoices from the document store and saves their PDFs into a folder the user
 * picks. The two read methods log a failure and return an empty list instead of throwing. The two
 * download methods ask for the folder once, then pass each file to _handleDownloadPdf, which
 * checks the address, fetches it and writes it. Its result goes into the report as a saved path or
 * a failed URL, so one bad invoice does not stop the others. A set of paths used so far travels
 * along to keep files of the same download apart.
 */
#include "app/features/invoices/data/datasource/invoices_datasource.h"

#include "app/core/environment_manager/environment_manager.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

using palvo::InvoiceModel;

namespace {

// Names two levels of the store: a gym's "invoices" collection has one document per month, and
// each of those has its own "invoices" collection with the actual invoices.
const QString kInvoices = QStringLiteral("invoices");

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The path of the file, ".pdf" added unless the name ends with it in any case.
QString pdfPath(const QString& folder, const QString& name) {
    QString path = QDir(folder).filePath(name);
    if (!path.toLower().endsWith(QStringLiteral(".pdf"))) path += QStringLiteral(".pdf");
    return path;
}

// "a.pdf" -> "a (2).pdf" ... for the first number not yet taken by this download.
QString untakenPath(const QString& path, const QSet<QString>& taken) {
    // Paths are compared in lower case, because "A.pdf" and "a.pdf" are the same file on some file
    // systems. The disk is not consulted, so a file from an earlier download with the same name is
    // replaced.
    if (!taken.contains(path.toLower())) return path;
    // Cutting four characters relies on pdfPath having ensured a ".pdf" ending in some case:
    // "A.PDF" becomes "A (2).PDF".
    const QString stem = path.left(path.size() - 4);
    const QString extension = path.right(4);
    for (int n = 2;; ++n) {
        QString candidate = stem + QStringLiteral(" (%1)").arg(n) + extension;
        if (!taken.contains(candidate.toLower())) return candidate;
    }
}

}  // namespace

InvoicesDatasource::InvoicesDatasource(std::shared_ptr<FolderPicker> folderPicker) : folderPicker_(std::move(folderPicker)) {}

// The ids of the month documents are the result, in the order the store returns them. The
// parameter is taken by value because the coroutine still needs it after it suspends. An empty
// list can also mean an empty gym id or a failed read.
QCoro::Task<QStringList> InvoicesDatasource::getMonthsWithInvoices(QString gymId) const {
    QStringList months;
    if (gymId.isEmpty()) co_return months;
    try {
        const palvo::QuerySnapshot snapshot =
            co_await EnvironmentManager::instance().getGymsCollection().doc(gymId).collection(kInvoices).get();
        for (const palvo::DocumentSnapshot& doc : snapshot.docs()) months.append(doc.id());
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while fetching months with invoices: ") + errorText(e));
        months.clear();
    }
    co_return months;
}

QCoro::Task<std::vector<InvoiceEntry>> InvoicesDatasource::fetchInvoicesByMonth(QString gymId, QString monthId) const {
    std::vector<InvoiceEntry> entries;
    if (gymId.isEmpty()) co_return entries;
    try {
        const palvo::QuerySnapshot snapshot = co_await EnvironmentManager::instance()
                                                  .getGymsCollection()
                                                  .doc(gymId)
                                                  .collection(kInvoices)
                                                  .doc(monthId)
                                                  .collection(kInvoices)
                                                  .get();
        entries.reserve(snapshot.size());
        for (const palvo::DocumentSnapshot& doc : snapshot.docs()) {
            // The inner try limits a malformed document to itself: it is logged and left out, and
            // the remaining invoices of the month are still returned.
            try {
                entries.push_back({InvoiceModel::fromJson(doc.data(), doc.path()), false});
            } catch (const std::exception& e) {
                showLogsError(QStringLiteral("Skipped unreadable invoice %1: %2").arg(doc.path(), errorText(e)));
            }
        }
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while fetching invoices for %1: %2").arg(monthId, errorText(e)));
        co_return entries;
    }
    // Newest first, undated last. The first test holds only when `a` has a date and `b` has none,
    // so two undated invoices compare as equal and the stable sort keeps their fetched order. For
    // example, 5 March, no date, 9 March becomes 9 March, 5 March, no date.
    std::stable_sort(entries.begin(), entries.end(), [](const InvoiceEntry& a, const InvoiceEntry& b) {
        if (!a.invoice.date || !b.invoice.date) return a.invoice.date.has_value() && !b.invoice.date.has_value();
        return a.invoice.date->microsecondsSinceEpoch() > b.invoice.date->microsecondsSinceEpoch();
    });
    co_return entries;
}

QCoro::Task<DownloadReport> InvoicesDatasource::downloadPdfDesktop(QString fileName, QString documentUrl) {
    DownloadReport report;
    const std::optional<QString> folder = folderPicker_->pickFolder();
    // Cancelling is reported by its own flag, with both lists empty, so it can be told from a
    // failed download.
    if (!folder) {
        report.cancelled = true;
        co_return report;
    }
    QSet<QString> taken;
    const std::optional<QString> saved = co_await _handleDownloadPdf(*folder, fileName, documentUrl, &taken);
    if (saved) report.savedFiles.append(*saved);
    else report.failedUrls.append(documentUrl);
    co_return report;
}

QCoro::Task<DownloadReport> InvoicesDatasource::downloadMultiplePdfsDesktop(QString monthId, QString series,
                                                                            std::vector<InvoiceSelection> entries) {
    DownloadReport report;
    const std::optional<QString> folder = folderPicker_->pickFolder();
    if (!folder) {
        report.cancelled = true;
        co_return report;
    }
    // One set serves the whole loop, and each file is awaited before the next starts, so a second
    // invoice with the same resulting name sees the first one's path and gets " (2)".
    QSet<QString> taken;
    for (const InvoiceSelection& entry : entries) {
        // The month of the entry wins; the common one fills in where the entry has none.
        const QString month = entry.monthId.isEmpty() ? monthId : entry.monthId;
        const QString name = invoiceFileName(series, month, entry.clientName) + QStringLiteral(".pdf");
        const std::optional<QString> saved = co_await _handleDownloadPdf(*folder, name, entry.documentUrl, &taken);
        if (saved) report.savedFiles.append(*saved);
        else report.failedUrls.append(entry.documentUrl);
    }
    showLogsInfo(QStringLiteral("All PDFs downloaded to: ") + *folder);
    co_return report;
}

// Returns the path written, or nullopt after logging the reason. `taken` must outlive the
// suspended call, which holds because both callers keep the set in their own frame and await the
// result.
QCoro::Task<std::optional<QString>> InvoicesDatasource::_handleDownloadPdf(QString folder, QString fileName, QString url,
                                                                           QSet<QString>* taken) {
    const QString name = safeFileName(fileName);
    // Only web addresses are fetched: a stored address must not make the console read local files.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // A web scheme without a host is refused as well. The check comes before the request, so a
    // refused address causes no network traffic.
    if (!address.isValid() || (scheme != u"http" && scheme != u"https") || address.host().isEmpty()) {
        showLogsError(QStringLiteral("Error downloading PDF: \"%1\" is not an http(s) address").arg(url));
        co_return std::nullopt;
    }
    const palvo::HttpResponse response = co_await http_.get(address);
    if (response.networkError) {
        showLogsError(QStringLiteral("Error downloading PDF: ") + response.error);
        co_return std::nullopt;
    }
    // Any other status fails, so the body of an error page is not saved as a PDF.
    if (response.status != 200) {
        showLogsError(QStringLiteral("Failed to download PDF, status: %1").arg(response.status));
        co_return std::nullopt;
    }
    const QString path = untakenPath(pdfPath(folder, name), *taken);
    // Written beside and renamed into place, so a failed write never leaves half a file.
    QSaveFile file(path);
    // The order matters: commit() runs only if the file opened and the full body was accepted, so
    // a short write counts as a failure and leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(response.body) != response.body.size() || !file.commit()) {
        showLogsError(QStringLiteral("Error downloading PDF: cannot write %1: %2").arg(path, file.errorString()));
        co_return std::nullopt;
    }
    // Recorded only after success, so a failed file does not use up its name: if the first "a.pdf"
    // fails, the next one is still saved as "a.pdf".
    taken->insert(path.toLower());
    showLogsInfo(QStringLiteral("PDF saved to: ") + QDir(folder).filePath(name));
    co_return path;
}
