/*
 * Encodes values as byte strings whose byte order is the value order, and lists the index entries
 * of a document. encodeValue runs the recursive put, which writes a type tag and then a payload
 * that marks its own end, so nested values can simply follow one another. indexEntries walks the
 * maps through collect and returns a sorted list, the form in which two states of a document can
 * be compared.
 */
#include "platform/firestore/sqlite/index_entries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace palvo::firestore {

namespace {

// Most significant byte first, so that memcmp compares the numbers by size.
void putUInt64(QByteArray& out, std::uint64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8) out.append(char((v >> shift) & 0xff));
}

// Flipping the sign bit puts negatives below positives in unsigned order: -1 becomes
// 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000.
void putInt64(QByteArray& out, std::int64_t v) { putUInt64(out, std::uint64_t(v) ^ (std::uint64_t(1) << 63)); }

// Total order of doubles with NaN first: 0x00 for NaN, else 0x01 and the sign-adjusted bits.
void putDouble(QByteArray& out, double d) {
    if (std::isnan(d)) {
        out.append(char(0x00));
        return;
    }
    if (d == 0) d = 0;  // -0.0 equals 0.0
    auto bits = std::bit_cast<std::uint64_t>(d);
    // The raw bits of negative doubles grow with their magnitude, so all of them are inverted;
    // other doubles only get the top bit set, which places them above the negatives.
    bits = (bits & (std::uint64_t(1) << 63)) ? ~bits : bits | (std::uint64_t(1) << 63);
    out.append(char(0x01));
    putUInt64(out, bits);
}

// 0x00 in the text is escaped as 0x00 0xFF; the end is 0x00 0x01, below any continuation.
void putText(QByteArray& out, const QByteArray& bytes) {
    for (char c : bytes) {
        out.append(c);
        // The text "a" is written 61 00 01, while "a" followed by a zero byte goes on 61 00 FF, so
        // the shorter text sorts first.
        if (c == 0) out.append(char(0xFF));
    }
    out.append(char(0x00));
    out.append(char(0x01));
}

// Numbers, ints and reals together, compared exactly: below -2^63 (0x01), the range of int64 as
// floor and fraction (0x02), from 2^63 up (0x03); NaN (0x00) before all.
void putNumber(QByteArray& out, const Value& v) {
    if (v.isInt()) {
        out.append(char(0x02));
        putInt64(out, v.toInt());
        // The zero fraction is also what 1.0 gets below, so 1 and 1.0 share one encoding.
        putUInt64(out, 0);
        return;
    }
    const double d = v.toDouble();
    if (std::isnan(d)) {
        out.append(char(0x00));
        return;
    }
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
        out.append(char(d < 0 ? 0x01 : 0x03));
        putDouble(out, d);
        return;
    }
    // Rounding down keeps negatives in order: -1.5 becomes -2 and 0.5, -1.25 becomes -2 and 0.75,
    // which sorts after it.
    const double floor = std::floor(d);
    double fraction = d - floor;  // exact: both within the same binade or smaller
    if (fraction == 0) fraction = 0;
    out.append(char(0x02));
    putInt64(out, std::int64_t(floor));
    putUInt64(out, std::bit_cast<std::uint64_t>(fraction));  // non-negative doubles order as their bits
}

QStringList sortedKeys(const ValueMap& m) {
    QStringList keys = m.keys();
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return keys;
}

void put(QByteArray& out, const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: out.append(kTagNull); return;
    case Value::Type::Bool:
        out.append(kTagBool);
        out.append(char(v.toBool() ? 1 : 0));
        return;
    case Value::Type::Int:
    case Value::Type::Double:
        out.append(kTagNumber);
        putNumber(out, v);
        return;
    case Value::Type::Timestamp:
        out.append(kTagTimestamp);
        putInt64(out, v.toTimestamp().seconds);
        putUInt64(out, std::uint64_t(std::uint32_t(v.toTimestamp().nanos)));
        return;
    case Value::Type::String:
        out.append(kTagString);
        putText(out, v.toString().toUtf8());
        return;
    case Value::Type::Bytes:
        out.append(kTagBytes);
        putText(out, v.toBytes());
        return;
    case Value::Type::GeoPoint:
        out.append(kTagGeoPoint);
        putDouble(out, v.toGeoPoint().latitude);
        putDouble(out, v.toGeoPoint().longitude);
        return;
    case Value::Type::Array:
        out.append(kTagArray);
        for (const auto& e : v.toArray()) put(out, e);  // every element starts with a tag above 0x00
        out.append(char(0x00));
        return;
    case Value::Type::Map: {
        out.append(kTagMap);
        const ValueMap& m = v.toMap();
        for (const auto& key : sortedKeys(m)) {
            // The 0x01 before a key is above the closing 0x00, so a map that ends sooner sorts
            // before one that continues.
            out.append(char(0x01));
            putText(out, key.toUtf8());
            put(out, *m.find(key));
        }
        out.append(char(0x00));
        return;
    }
    }
}

void collect(std::vector<IndexEntry>& out, const QString& prefix, const ValueMap& map) {
    for (const auto& [key, value] : map) {
        const QString field = prefix.isEmpty() ? key : prefix + "." + key;
        out.push_back({field, false, encodeValue(value)});
        if (value.isMap()) collect(out, field, value.toMap());
        if (value.isArray())
            for (const auto& e : value.toArray()) out.push_back({field, true, encodeValue(e)});
    }
}

}  // namespace

QByteArray encodeValue(const Value& value) {
    QByteArray out;
    put(out, value);
    return out;
}

QByteArray typeLowerBound(const Value& value) {
    QByteArray out = encodeValue(value).left(1);
    if (value.isNumber()) out.append(char(0x01));  // past NaN
    return out;
}

// The tag plus one is no other type's tag, so it lies above this type's values and below the next
// type's: for strings 0x1A, between 0x19 and 0x1E.
QByteArray typeUpperBound(const Value& value) { return QByteArray(1, char(encodeValue(value).at(0) + 1)); }

std::vector<IndexEntry> indexEntries(const ValueMap& document) {
    std::vector<IndexEntry> out;
    collect(out, QString(), document);
    // std::unique only drops neighbours, and writeEntries compares two such lists with
    // std::set_difference, which needs them sorted. The array [1, 1] leaves one element entry.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace palvo::firestore
