#pragma once

#include <QString>
#include <QStringList>

// Turns a scrambled configuration value back into its text. Stateless; one process-wide instance.
class PalvoObfuscator {
public:
    static PalvoObfuscator& instance();

    // The plain text of `scrambled` (comma-separated decimal integers, each XOR the UTF-8 bytes of
    // the joined key pieces, the key repeating). Never fails: whatever cannot be turned back into
    // valid UTF-8 is returned unchanged.
    QString decodeWithPalvo(const QString& scrambled, const QStringList& keyPieces) const;

private:
    PalvoObfuscator() = default;
};
