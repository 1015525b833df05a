#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <compare>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace palvo {

// A point in time as the document database keeps it: seconds since the Unix epoch plus nanoseconds.
struct Timestamp {
    std::int64_t seconds = 0;
    std::int32_t nanos = 0;  // 0 .. 999,999,999
    auto operator<=>(const Timestamp&) const = default;
};

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    auto operator<=>(const GeoPoint&) const = default;
};

class Value;
class ValueMap;
using ValueArray = std::vector<Value>;

// Thrown when a value is read as a kind it does not hold.
class ValueTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tagged value of a document field. Integers and reals are different kinds: 45 and 45.0 stay apart.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Bytes, Timestamp, GeoPoint, Array, Map };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(std::int64_t(i)) {}
    Value(std::int64_t i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(QString::fromUtf8(s)) {}
    Value(QString s) : data_(std::move(s)) {}
    Value(Timestamp t) : data_(t) {}
    Value(GeoPoint g) : data_(g) {}
    Value(ValueArray a);
    Value(ValueMap m);
    static Value bytes(QByteArray b);

    Type type() const { return Type(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isTimestamp() const { return type() == Type::Timestamp; }
    bool isGeoPoint() const { return type() == Type::GeoPoint; }
    bool isArray() const { return type() == Type::Array; }
    bool isMap() const { return type() == Type::Map; }

    // Strict readers: throw ValueTypeError when the kind differs (toDouble also takes an integer).
    bool toBool() const;
    std::int64_t toInt() const;
    double toDouble() const;
    const QString& toString() const;
    const QByteArray& toBytes() const;
    Timestamp toTimestamp() const;
    GeoPoint toGeoPoint() const;
    const ValueArray& toArray() const;
    ValueArray& toArray();
    const ValueMap& toMap() const;
    ValueMap& toMap();

    // Deep equality: same kind and same content; maps compare ignoring key order.
    bool operator==(const Value& other) const;

    static const char* typeName(Type t);

private:
    struct Bytes { QByteArray data; bool operator==(const Bytes&) const = default; };
    using Array = std::shared_ptr<ValueArray>;
    using Map = std::shared_ptr<ValueMap>;
    void detach();
    // Index order matches Type.
    std::variant<std::monostate, bool, std::int64_t, double, QString, Bytes, Timestamp, GeoPoint, Array, Map> data_;
};

// Map whose entries keep the order in which their keys were first inserted; equality ignores order.
class ValueMap {
public:
    using Entry = std::pair<QString, Value>;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);
    // Entries in order; of repeated keys the last value holds, in the first one's place. Linear in the
    // entries whatever their keys.
    explicit ValueMap(std::vector<Entry> entries);

    bool contains(const QString& key) const;
    const Value* find(const QString& key) const;  // nullptr when absent
    Value* find(const QString& key);
    // Sets the key; a new key goes last, an existing one keeps its place.
    void set(const QString& key, Value value);
    Value& operator[](const QString& key);  // inserts null when absent
    bool remove(const QString& key);
    std::size_t size() const { return entries_.size(); }
    void reserve(std::size_t count) { entries_.reserve(count); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    QStringList keys() const;

    bool operator==(const ValueMap& other) const;

private:
    std::vector<Entry> entries_;
};


// Text form for logs and test failures (JSON-like, never throws).
QString toDebugString(const Value& value);

// Hash consistent with ==: equal values (maps in any key order, 0.0 and -0.0) hash alike.
std::size_t hashValue(const Value& value, std::size_t seed = 0) noexcept;
inline std::size_t qHash(const Value& value, std::size_t seed = 0) noexcept { return hashValue(value, seed); }
inline std::size_t qHash(const Timestamp& t, std::size_t seed = 0) noexcept { return hashValue(Value(t), seed); }
inline std::size_t qHash(const GeoPoint& g, std::size_t seed = 0) noexcept { return hashValue(Value(g), seed); }

}  // namespace palvo

template <>
struct std::hash<palvo::Value> {
    std::size_t operator()(const palvo::Value& value) const noexcept { return palvo::hashValue(value); }
};
