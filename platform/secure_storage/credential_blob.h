#pragma once

#include <QByteArray>
#include <QString>

namespace palvo {

// The stored form of a credential: the text as UTF-16 little-endian code units followed by one
// terminating zero code unit, so an empty text is two zero bytes. Other programs read and write the
// same credential, so this layout is fixed.
QByteArray credentialBlobFromText(const QString& text);

// Reads a blob back whatever program wrote it: an odd last byte is dropped and every U+0000
// (the terminator and any other) is removed.
QString textFromCredentialBlob(const QByteArray& blob);

}  // namespace palvo
