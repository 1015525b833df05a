#include "app/core/palvo_configuration_params/palvo_obfuscator_impl.h"

#include <QStringDecoder>

PalvoObfuscator& PalvoObfuscator::instance() {
    static PalvoObfuscator obfuscator;
    return obfuscator;
}

QString PalvoObfuscator::decodeWithPalvo(const QString& scrambled, const QStringList& keyPieces) const {
    if (scrambled.isEmpty()) return QString();

    const QByteArray key = keyPieces.join(QString()).toUtf8();
    if (key.isEmpty()) return scrambled;

    QByteArray bytes;
    const auto pieces = QStringView(scrambled).split(u',');
    bytes.reserve(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        bool ok = false;
        const qlonglong number = pieces[i].trimmed().toLongLong(&ok, 10);
        if (!ok) return scrambled;
        const qlonglong value = number ^ static_cast<uchar>(key[i % key.size()]);
        if (value < 0 || value > 0xFF) return scrambled;
        bytes.append(static_cast<char>(value));
    }

    // Strict: a malformed or truncated sequence leaves the stored text as it is. A leading BOM is
    // a character of the value like any other.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return scrambled;
    return text;
}
