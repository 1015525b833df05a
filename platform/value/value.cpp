/*
 * Implements a variant value and the ordered map it can nest. Scalars sit directly in data_, while
 * arrays and maps sit behind shared pointers that copies have in common. Accessors check the held
 * kind first, and the non-const array and map accessors also detach, so a caller gets unshared
 * storage before writing. Map lookups scan entries_ in order and rely on keys being unique, which
 * the constructors, set and operator[] see to. Equality, debug text and hashing recurse through
 * nested values, and hashing must follow equality: whatever compares equal has to hash alike.
 */
#include "platform/value/value.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace palvo {

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) set(key, value);
}

// Removes duplicate keys in place with the same result as calling set for each entry: a key stays
// where it first appeared and takes its last value. For {a:1, b:2, a:3}, a and b are kept, the
// third entry overwrites a's value, and the tail is cut off, leaving {a:3, b:2}.
ValueMap::ValueMap(std::vector<Entry> entries) : entries_(std::move(entries)) {
    std::size_t kept = 0;
    // Kept entries fill the front of entries_, so kept never exceeds i and a move only goes
    // backwards. The test avoids moving an entry onto itself while no duplicate has turned up yet.
    auto keep = [&](std::size_t i) {
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        ++kept;
    };
    if (entries_.size() <= 16) {
        // Comparing each key with those before costs less than hashing them all.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            // The search stops at kept because entries between there and i are leftovers whose
            // contents have been moved away.
            const auto same = std::find_if(entries_.begin(), entries_.begin() + kept,
                                           [&](const Entry& e) { return e.first == entries_[i].first; });
            if (same != entries_.begin() + kept) same->second = std::move(entries_[i].second);
            else keep(i);
        }
    } else {
        // Open addressing over the places of the kept entries, at most half full; the process's random
        // hash seed keeps keys chosen to collide from making it quadratic.
        const std::size_t seed = qGlobalQHashSeed();
        // The size stays a power of two so that & (size - 1) can wrap slots. 17 entries need at
        // least 34 places and so get 64. With half of them free, every probe ends.
        std::size_t size = 32;
        while (size < entries_.size() * 2) size *= 2;
        constexpr std::size_t kFree = std::size_t(-1);
        std::vector<std::size_t> places(size, kFree);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t slot = qHash(entries_[i].first, seed) & (size - 1);
            while (places[slot] != kFree && entries_[places[slot]].first != entries_[i].first) slot = (slot + 1) & (size - 1);
            if (places[slot] != kFree) {
                entries_[places[slot]].second = std::move(entries_[i].second);
            } else {
                // Must come before keep, which raises kept: the entry lands at the present value
                // of kept.
                places[slot] = kept;
                keep(i);
            }
        }
    }
    entries_.erase(entries_.begin() + std::ptrdiff_t(kept), entries_.end());
}

bool ValueMap::contains(const QString& key) const { return find(key) != nullptr; }

const Value* ValueMap::find(const QString& key) const {
    for (const auto& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

// The pointer leads into entries_, so adding or removing an entry can invalidate it.
Value* ValueMap::find(const QString& key) {
    for (auto& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

// An existing key keeps its place; a new one goes to the end. Taking the value by copy lets a
// caller pass one from this same map, even if the append reallocates.
void ValueMap::set(const QString& key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(key, std::move(value));
}

// Looking up an absent key appends a default Value, so use find to read without growing the map.
// The reference may not outlive the next insertion.
Value& ValueMap::operator[](const QString& key) {
    if (Value* existing = find(key)) return *existing;
    entries_.emplace_back(key, Value());
    return entries_.back().second;
}

bool ValueMap::remove(const QString& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            // Erasing invalidates the iterator, so the loop must end here; unique keys mean there
            // is no second match to look for.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

QStringList ValueMap::keys() const {
    QStringList out;
    for (const auto& entry : entries_) out << entry.first;
    return out;
}

// Ignores order: {a:1, b:2} equals {b:2, a:1}. Equal sizes and unique keys make a one-way check
// enough.
bool ValueMap::operator==(const ValueMap& other) const {
    if (size() != other.size()) return false;
    for (const auto& [key, value] : entries_) {
        const Value* theirs = other.find(key);
        if (!theirs || !(*theirs == value)) return false;
    }
    return true;
}

Value::Value(ValueArray a) : data_(std::make_shared<ValueArray>(std::move(a))) {}
Value::Value(ValueMap m) : data_(std::make_shared<ValueMap>(std::move(m))) {}

Value Value::bytes(QByteArray b) {
    Value v;
    v.data_ = Bytes{std::move(b)};
    return v;
}

const char* Value::typeName(Type t) {
    switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Double: return "double";
    case Type::String: return "string";
    case Type::Bytes: return "bytes";
    case Type::Timestamp: return "timestamp";
    case Type::GeoPoint: return "geopoint";
    case Type::Array: return "array";
    case Type::Map: return "map";
    }
    return "?";
}

namespace {
// Accessors call this before std::get, so a mismatch reports both kinds by name.
[[noreturn]] void wrongKind(Value::Type wanted, Value::Type held) {
    throw ValueTypeError(std::string("expected ") + Value::typeName(wanted) + ", found " + Value::typeName(held));
}
}  // namespace

bool Value::toBool() const {
    if (!isBool()) wrongKind(Type::Bool, type());
    return std::get<bool>(data_);
}

std::int64_t Value::toInt() const {
    if (!isInt()) wrongKind(Type::Int, type());
    return std::get<std::int64_t>(data_);
}

// Also accepts an int, rounding beyond 2^53: 9007199254740993 becomes 9007199254740992. The
// reverse is refused, as toInt throws even for 3.0.
double Value::toDouble() const {
    if (isInt()) return double(std::get<std::int64_t>(data_));
    if (!isDouble()) wrongKind(Type::Double, type());
    return std::get<double>(data_);
}

const QString& Value::toString() const {
    if (!isString()) wrongKind(Type::String, type());
    return std::get<QString>(data_);
}

const QByteArray& Value::toBytes() const {
    if (!isBytes()) wrongKind(Type::Bytes, type());
    return std::get<Bytes>(data_).data;
}

Timestamp Value::toTimestamp() const {
    if (!isTimestamp()) wrongKind(Type::Timestamp, type());
    return std::get<Timestamp>(data_);
}

GeoPoint Value::toGeoPoint() const {
    if (!isGeoPoint()) wrongKind(Type::GeoPoint, type());
    return std::get<GeoPoint>(data_);
}

const ValueArray& Value::toArray() const {
    if (!isArray()) wrongKind(Type::Array, type());
    return *std::get<Array>(data_);
}

ValueArray& Value::toArray() {
    if (!isArray()) wrongKind(Type::Array, type());
    detach();
    return *std::get<Array>(data_);
}

const ValueMap& Value::toMap() const {
    if (!isMap()) wrongKind(Type::Map, type());
    return *std::get<Map>(data_);
}

// Fetch the reference again after copying the value: the copy shares this storage, so writes
// through an older reference would show in both.
ValueMap& Value::toMap() {
    if (!isMap()) wrongKind(Type::Map, type());
    detach();
    return *std::get<Map>(data_);
}

// Arrays and maps are shared between copies until one of them is changed.
void Value::detach() {
    // A sole owner is edited in place. The copy is one level deep: nested arrays and maps remain
    // shared until their own non-const accessor is called.
    if (auto* a = std::get_if<Array>(&data_); a && a->use_count() > 1) *a = std::make_shared<ValueArray>(**a);
    if (auto* m = std::get_if<Map>(&data_); m && m->use_count() > 1) *m = std::make_shared<ValueMap>(**m);
}

bool Value::operator==(const Value& other) const {
    if (type() != other.type()) return false;
    switch (type()) {
    case Type::Array: return toArray() == other.toArray();
    case Type::Map: return toMap() == other.toMap();
    default: return data_ == other.data_;
    }
}

QString toDebugString(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return value.toBool() ? "true" : "false";
    case Value::Type::Int: return QString::number(value.toInt());
    // 17 significant digits tell any two finite doubles apart, so 0.1 prints as
    // 0.10000000000000001. A whole number such as 45.0 prints as 45, just like an int.
    case Value::Type::Double: return QString::number(value.toDouble(), 'g', 17);
    case Value::Type::String: return '"' + value.toString() + '"';
    case Value::Type::Bytes: return "b64:" + QString::fromLatin1(value.toBytes().toBase64());
    case Value::Type::Timestamp: {
        auto t = value.toTimestamp();
        return QString("Timestamp(%1, %2)").arg(t.seconds).arg(t.nanos);
    }
    case Value::Type::GeoPoint: {
        auto g = value.toGeoPoint();
        return QString("GeoPoint(%1, %2)").arg(g.latitude).arg(g.longitude);
    }
    case Value::Type::Array: {
        QStringList parts;
        for (const auto& item : value.toArray()) parts << toDebugString(item);
        return '[' + parts.join(", ") + ']';
    }
    case Value::Type::Map: {
        QStringList parts;
        for (const auto& [key, item] : value.toMap()) parts << '"' + key + "\": " + toDebugString(item);
        return '{' + parts.join(", ") + '}';
    }
    }
    return {};
}

namespace {
std::size_t mix(std::size_t seed, std::size_t h) noexcept {
    // boost::hash_combine with a 64-bit constant
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
std::size_t avalanche(std::uint64_t x) noexcept {  // splitmix64 finaliser
    x ^= x >> 30; x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27; x *= 0x94d049bb133111ebULL;
    return std::size_t(x ^ (x >> 31));
}
std::size_t hashDouble(double d) noexcept {
    if (d == 0) d = 0;  // -0.0 == 0.0
    return std::hash<double>{}(d);
}
}  // namespace

// Starting from the kind separates int 1 from double 1.0, as equality does. The seed enters at the
// top level only; nested items use the default. Each case calls the accessor for its own kind,
// which matters because a throw here would end the program.
std::size_t hashValue(const Value& value, std::size_t seed) noexcept {
    std::size_t h = mix(seed, std::size_t(value.type()) + 1);
    switch (value.type()) {
    case Value::Type::Null: return h;
    case Value::Type::Bool: return mix(h, value.toBool() ? 1 : 2);
    case Value::Type::Int: return mix(h, std::hash<std::int64_t>{}(value.toInt()));
    case Value::Type::Double: return mix(h, hashDouble(value.toDouble()));
    case Value::Type::String: return mix(h, qHash(value.toString()));
    case Value::Type::Bytes: return mix(h, qHash(value.toBytes()));
    case Value::Type::Timestamp: {
        auto t = value.toTimestamp();
        return mix(mix(h, std::hash<std::int64_t>{}(t.seconds)), std::hash<std::int32_t>{}(t.nanos));
    }
    case Value::Type::GeoPoint: {
        auto g = value.toGeoPoint();
        return mix(mix(h, hashDouble(g.latitude)), hashDouble(g.longitude));
    }
    case Value::Type::Array:
        // Each step feeds on the last, so the order of items counts, as it does in array equality.
        for (const auto& item : value.toArray()) h = mix(h, hashValue(item));
        return mix(h, value.toArray().size());
    case Value::Type::Map: {
        // Order-independent: sum of per-entry hashes.
        std::size_t sum = 0;
        // Addition gives the same sum in any order, matching map equality. Scrambling key and
        // value together before adding keeps {a:1, b:2} and {a:2, b:1} from simply cancelling out
        // to one sum.
        for (const auto& [key, item] : value.toMap()) sum += avalanche(mix(avalanche(qHash(key)), hashValue(item)));
        return mix(mix(h, sum), value.toMap().size());
    }
    }
    return h;
}

}  // namespace palvo
