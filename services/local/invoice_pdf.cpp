/*
 * Assembles a complete one-page PDF in memory from text lines. The lines become one content
 * stream, which is wrapped with the catalog, page tree, page and font as numbered objects and
 * closed by the cross-reference table and trailer. Offsets are noted while the objects are
 * appended, so nothing may be inserted before an object afterwards.
 */
#include "services/local/invoice_pdf.h"

#include <QList>

namespace palvo::services {

namespace {

// Text in a PDF string: Latin-1 (the standard fonts' encoding), with the delimiters escaped.
QByteArray pdfString(const QString& text) {
    QByteArray out;
    for (const char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return '(' + out + ')';
}

}  // namespace

QByteArray invoicePdf(const QStringList& lines) {
    QByteArray content = "BT\n/F1 18 Tf\n56 780 Td\n22 TL\n";
    for (int i = 0; i < lines.size(); ++i) {
        // The first line stays at 18 points; from the second on the text is 11 points with 16
        // between lines.
        if (i == 1) content += "/F1 11 Tf\n16 TL\n";
        content += pdfString(lines[i]) + " Tj T*\n";
    }
    content += "ET\n";

    // An object's number is its position here plus one, and references such as "5 0 R" rely on
    // that order.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one above the objects because entry 0 heads the free list. Each entry must be
    // exactly 20 bytes, hence the zero padding and the space before the newline.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace palvo::services
