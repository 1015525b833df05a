/*
 * Joins the parts of an invoice's file name and makes a name fit to be a single path component.
 */
#include "app/features/invoices/domain/invoice_download.h"

QString invoiceFileName(const QString& series, const QString& monthId, const QString& clientName) {
    // Nothing is trimmed: an empty series leaves a leading blank, an empty client name a trailing
    // "-".
    return series + u' ' + monthId + u'-' + clientName;
}

// Replaces one for one, so the length stays: "a/b:c" gives "a_b_c" and ".." gives "__".
QString safeFileName(const QString& name) {
    static const QString reserved = QStringLiteral("<>:\"/\\|?*");
    QString safe = name;
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || reserved.contains(c)) c = u'_';
    // "." and ".." would name the folder itself or its parent.
    if (safe == u"." || safe == u"..") safe.fill(u'_');
    return safe;
}
