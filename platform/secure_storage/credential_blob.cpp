/*
 * Converts between QString and stored bytes by way of std::u16string, leaving the byte layout
 * itself to the Qt-free codec.
 */
#include "platform/secure_storage/credential_blob.h"

#include "platform/secure_storage/credential_blob_utf16.h"

namespace palvo {

QByteArray credentialBlobFromText(const QString& text) {
    return QByteArray::fromStdString(credentialBlobFromUtf16(text.toStdU16String()));
}

QString textFromCredentialBlob(const QByteArray& blob) {
    return QString::fromStdU16String(utf16FromCredentialBlob(std::string_view(blob.constData(), blob.size())));
}

}  // namespace palvo
