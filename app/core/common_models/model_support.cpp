/*
 * Supplies the text, hash and map-value overloads for the concrete field types, which the
 * templates in the header call for each model field. Whatever compares equal must hash equal here,
 * because the models pair these hashes with field-wise equality.
 */
#include "app/core/common_models/model_support.h"

#include <QLocale>

namespace palvo::model {

QString text(const QString& v) { return v; }
QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString text(std::int64_t v) { return QString::number(v); }
// Writes the shortest digits that read back as the same number and marks whole numbers as real: 45
// becomes "45.0", while 0.5 and 1e+20 stay as they are.
QString text(double v) {
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    const bool plainInteger = !s.contains('.') && !s.contains('e') && !s.contains("inf") && !s.contains("nan");
    return plainInteger ? s + ".0" : s;
}
QString text(const DateTime& v) { return v.toIso8601(); }
QString text(const QDate& v) { return isoDateText(v); }
QString text(const ValueMap& v) { return toDebugString(Value(v)); }

std::size_t hashOf(const QString& v) { return qHash(v); }
std::size_t hashOf(bool v) { return v ? 2 : 1; }
std::size_t hashOf(std::int64_t v) { return std::hash<std::int64_t>{}(v); }
std::size_t hashOf(double v) { return v == 0 ? 0 : std::hash<double>{}(v); }  // 0.0 == -0.0
std::size_t hashOf(const DateTime& v) { return std::hash<DateTime>{}(v); }
std::size_t hashOf(const QDate& v) { return std::hash<std::int64_t>{}(v.toJulianDay()); }
std::size_t hashOf(const ValueMap& v) { return hashValue(Value(v)); }

// An empty field gives null, but a list without items gives an empty array.
Value orNull(const std::optional<QList<ValueMap>>& v) {
    if (!v) return {};
    ValueArray array;
    array.reserve(std::size_t(v->size()));
    for (const ValueMap& m : *v) array.emplace_back(m);
    return Value(std::move(array));
}

Value orNull(const std::optional<QList<std::int64_t>>& v) {
    if (!v) return {};
    ValueArray array;
    for (std::int64_t n : *v) array.emplace_back(n);
    return Value(std::move(array));
}

Value isoOrNull(const std::optional<DateTime>& v) { return v ? Value(v->toIso8601()) : Value(); }

}  // namespace palvo::model
