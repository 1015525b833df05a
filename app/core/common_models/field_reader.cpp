/*
 * Gives the models typed access to a stored map, with one place that decides what missing, null
 * and wrong-kind values mean. Each getter passes a small converter to read, which asks lookup for
 * the value and skips the converter when the field is empty. Converters report a wrong kind as
 * ValueTypeError, and read turns that into a ModelReadError carrying the document and key, which a
 * converter does not know.
 */
#include "app/core/common_models/field_reader.h"

#include "app/core/common_models/iso_date_parser.h"
#include "app/core/common_models/timestamp_generic.h"

#include <cmath>

namespace palvo {

// Only a reference to the map is kept, so the map must outlive the reader.
FieldReader::FieldReader(const ValueMap& data, QString document, MissingKey missing)
    : data_(data), document_(std::move(document)), missing_(missing) {}

void FieldReader::fail(const QString& key, const QString& reason) const {
    throw ModelReadError(document_, key, reason);
}

QString FieldReader::nested(const QString& key, qsizetype index) const {
    // Key "admins" with index 2 in document "gyms/a" gives "gyms/a.admins[2]"; a negative index
    // leaves the brackets out.
    return index < 0 ? QString("%1.%2").arg(document_, key) : QString("%1.%2[%3]").arg(document_, key).arg(index);
}

const Value* FieldReader::lookup(const QString& key) const {
    const Value* value = data_.find(key);
    if (!value) {
        if (missing_ == MissingKey::Fails) fail(key, "missing");
        return nullptr;
    }
    // From here on a stored null and a tolerated missing key look the same to the getters.
    return value->isNull() ? nullptr : value;
}

template <class T, class F>
std::optional<T> FieldReader::read(const QString& key, F convert) const {
    const Value* value = lookup(key);
    if (!value) return std::nullopt;
    try {
        return convert(*value);
    } catch (const ValueTypeError& e) {
        // No return is needed after this, as fail always throws.
        fail(key, QString::fromStdString(e.what()));
    }
}

namespace {
[[noreturn]] void wrongKind(const char* expected, const Value& v) {
    throw ValueTypeError(QString("expected %1, found %2").arg(expected, Value::typeName(v.type())).toStdString());
}
}  // namespace

std::optional<QString> FieldReader::text(const QString& key) const {
    return read<QString>(key, [](const Value& v) {
        if (!v.isString()) wrongKind("text", v);
        return v.toString();
    });
}

std::optional<bool> FieldReader::boolean(const QString& key) const {
    return read<bool>(key, [](const Value& v) {
        if (!v.isBool()) wrongKind("boolean", v);
        return v.toBool();
    });
}

std::optional<std::int64_t> FieldReader::integer(const QString& key) const {
    return read<std::int64_t>(key, [](const Value& v) {
        if (!v.isInt()) wrongKind("integer", v);
        return v.toInt();
    });
}

std::optional<std::int64_t> FieldReader::integerPart(const QString& key) const {
    return read<std::int64_t>(key, [](const Value& v) -> std::int64_t {
        // Integers are returned directly, since a detour through double would lose digits above
        // 2^53.
        if (v.isInt()) return v.toInt();
        if (!v.isDouble()) wrongKind("number", v);
        // Drops the fraction before the range test: 2.9 becomes 2 and -2.9 becomes -2.
        const double d = std::trunc(v.toDouble());
        // Beyond these bounds (and for NaN) a real number has no integer part that fits.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            throw ValueTypeError(QString("number %1 has no integer part in range").arg(v.toDouble()).toStdString());
        return std::int64_t(d);
    });
}

std::optional<double> FieldReader::real(const QString& key) const {
    return read<double>(key, [](const Value& v) {
        // A stored integer such as 45 fails here; it is not widened to 45.0.
        if (!v.isDouble()) wrongKind("real number", v);
        return v.toDouble();
    });
}

std::optional<DateTime> FieldReader::timestamp(const QString& key) const {
    return read<DateTime>(key, [](const Value& v) { return TimestampOrNullConverter::fromJson(v); });
}

std::optional<QDate> FieldReader::dateOnly(const QString& key) const {
    return read<QDate>(key, [](const Value& v) { return DateOnlyConverter::fromJson(v); });
}

DateTime FieldReader::requiredIsoDate(const QString& key) const {
    // The local variable hides the getter of the same name, hence this->. A missing key has
    // already thrown in a strict reader; in a lenient one it arrives here as empty and fails on
    // the next line.
    auto text = this->text(key);
    if (!text) fail(key, "null where a date text is required");
    auto date = parseIsoDateTime(*text);
    // Quotes at most 64 characters, so a long stored text cannot swell the message.
    if (!date) fail(key, QString("not a date: \"%1\"").arg(text->left(64)));
    return *date;
}

std::optional<ValueMap> FieldReader::map(const QString& key) const {
    return read<ValueMap>(key, [](const Value& v) {
        if (!v.isMap()) wrongKind("map", v);
        return v.toMap();
    });
}

std::optional<QList<ValueMap>> FieldReader::mapList(const QString& key) const {
    return read<QList<ValueMap>>(key, [](const Value& v) {
        if (!v.isArray()) wrongKind("array", v);
        // An empty array gives an empty list, which differs from the empty field that a null
        // gives.
        QList<ValueMap> list;
        list.reserve(qsizetype(v.toArray().size()));
        for (const Value& item : v.toArray()) {
            // One item of another kind fails the whole list; no item is skipped.
            if (!item.isMap()) wrongKind("array of maps", item);
            list.append(item.toMap());
        }
        return list;
    });
}

std::optional<QList<std::int64_t>> FieldReader::integerList(const QString& key) const {
    return read<QList<std::int64_t>>(key, [](const Value& v) {
        if (!v.isArray()) wrongKind("array", v);
        QList<std::int64_t> list;
        for (const Value& item : v.toArray()) {
            // Strict like integer(): a real number in the list throws instead of being truncated.
            if (!item.isInt()) wrongKind("array of integers", item);
            list.append(item.toInt());
        }
        return list;
    });
}

}  // namespace palvo
