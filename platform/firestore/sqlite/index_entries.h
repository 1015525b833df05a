#pragma once

// Index entries of the embedded store: every field of every document is indexed without being declared,
// as the cloud database does. A value is turned into bytes whose memcmp order is the database's value
// order (compareValues), so SQLite's BLOB order answers equality, ranges, `in` and `orderBy`.

#include "platform/value/value.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace palvo::firestore {

// Type tags, spaced so that types the store does not hold yet (references) slot in between.
enum ValueTag : char {
    kTagNull = 0x05,
    kTagBool = 0x0A,
    kTagNumber = 0x0F,
    kTagTimestamp = 0x14,
    kTagString = 0x19,
    kTagBytes = 0x1E,
    kTagGeoPoint = 0x28,
    kTagArray = 0x2D,
    kTagMap = 0x32,
};

// Order-preserving and prefix-free: a < b exactly when encodeValue(a) < encodeValue(b) byte-wise,
// and equal values (1 and 1.0, maps in any key order) encode alike.
QByteArray encodeValue(const Value& value);
// The first and one past the last encoding of the type class `value` belongs to: a range filter only
// matches values of its operand's type, as in the database. NaN sorts before every other number and
// is left out of number ranges.
QByteArray typeLowerBound(const Value& value);
QByteArray typeUpperBound(const Value& value);

struct IndexEntry {
    QString field;      // dotted field path
    bool element;       // an array element (array-contains) rather than the field's whole value
    QByteArray value;   // encodeValue
    bool operator==(const IndexEntry&) const = default;
    bool operator<(const IndexEntry& o) const {
        if (field != o.field) return field < o.field;
        if (element != o.element) return element < o.element;
        return value < o.value;
    }
};

// Every field path down through maps (not into arrays) with its whole value, plus one entry per
// distinct element of each array. Sorted, without duplicates.
std::vector<IndexEntry> indexEntries(const ValueMap& document);

}  // namespace palvo::firestore
