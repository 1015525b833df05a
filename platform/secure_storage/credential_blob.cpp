#include "platform/secure_storage/credential_blob.h"

#include <QtEndian>

namespace palvo {

QByteArray credentialBlobFromText(const QString& text) {
    QByteArray blob((text.size() + 1) * 2, '\0');
    auto* out = reinterpret_cast<uchar*>(blob.data());
    for (qsizetype i = 0; i < text.size(); ++i) qToLittleEndian<quint16>(text.at(i).unicode(), out + 2 * i);
    return blob;
}

QString textFromCredentialBlob(const QByteArray& blob) {
    const qsizetype units = blob.size() / 2;
    const auto* in = reinterpret_cast<const uchar*>(blob.constData());
    QString text;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const auto unit = qFromLittleEndian<quint16>(in + 2 * i);
        if (unit != 0) text.append(QChar(unit));
    }
    return text;
}

}  // namespace palvo
