/*
 * Renders database values as log text by mutual recursion: maps and arrays render their elements
 * through valueLogText, which returns to mapLogText for nested maps. Masking depends on the key,
 * so it happens in mapLogText, at every depth; a value given straight to valueLogText has no key
 * and is printed as it is.
 */
#include "app/core/common_datasources/log_text.h"

#include "platform/logging/logger.h"

#include <QDateTime>
#include <QSet>

namespace palvo {

namespace {

// Personal data and secrets never reach a log line whole: contact details, birth dates, push tokens,
// and picture addresses, which carry the file host's download token.
bool isPersonal(const QString& key) {
    // Matched exactly, case included, so each spelling of a key needs its own entry.
    static const QSet<QString> keys{"email", "partnerEmail", "phone_number", "phoneNumber", "date_of_birth",
                                    "deviceToken", "imagePath", "image_source", "image_path", "imageUrl",
                                    "gymImagePath", "paymentApiKey", "address"};
    return keys.contains(key);
}

}  // namespace

QString mapLogText(const ValueMap& map) {
    QStringList entries;
    // A personal value is rendered whole and then masked, lists and maps included; a null stays
    // readable, which shows that the field is unset.
    for (const auto& [key, value] : map)
        entries << key + ": " + (isPersonal(key) && !value.isNull() ? maskSecret(valueLogText(value)) : valueLogText(value));
    return '{' + entries.join(", ") + '}';
}

QString valueLogText(const Value& value) {
    using Type = Value::Type;
    switch (value.type()) {
    case Type::Null: return QStringLiteral("null");
    case Type::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Int: return QString::number(value.toInt());
    case Type::Double: return QString::number(value.toDouble());
    case Type::String: return value.toString();
    case Type::Timestamp: {
        const Timestamp t = value.toTimestamp();
        // Integer division drops anything below a millisecond: 5 s and 250,999,999 ns give 5250
        // ms.
        return QDateTime::fromMSecsSinceEpoch(t.seconds * 1000 + t.nanos / 1000000).toString("yyyy-MM-dd HH:mm:ss.zzz");
    }
    case Type::Array: {
        QStringList items;
        for (const Value& item : value.toArray()) items << valueLogText(item);
        return listLogText(items);
    }
    case Type::Map: return mapLogText(value.toMap());
    default: return toDebugString(value);
    }
}

QString listLogText(const QStringList& items) { return '[' + items.join(", ") + ']'; }

}  // namespace palvo
