#pragma once

#include "platform/value/value.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace palvo {

// A field transform, applied by the store at commit time. Allowed as a value in update() and in
// set() with merge; deleteField is not allowed in a plain set; none is allowed inside an array.
class FieldValue {
public:
    enum class Kind { Delete, ServerTimestamp, ArrayUnion, ArrayRemove, Increment };

    static FieldValue deleteField() { return FieldValue(Kind::Delete, {}, {}); }
    static FieldValue serverTimestamp() { return FieldValue(Kind::ServerTimestamp, {}, {}); }
    // Appends each element not already present (deep equality, 1 == 1.0, map key order ignored).
    static FieldValue arrayUnion(ValueArray elements) { return FieldValue(Kind::ArrayUnion, std::move(elements), {}); }
    // Removes every element equal to one of these.
    static FieldValue arrayRemove(ValueArray elements) { return FieldValue(Kind::ArrayRemove, std::move(elements), {}); }
    // Adds to a number; a missing or non-numeric field becomes the operand; int + real gives real.
    static FieldValue increment(std::int64_t by) { return FieldValue(Kind::Increment, {}, Value(by)); }
    static FieldValue increment(int by) { return increment(std::int64_t(by)); }
    static FieldValue increment(double by) { return FieldValue(Kind::Increment, {}, Value(by)); }

    Kind kind() const { return kind_; }
    const ValueArray& elements() const { return elements_; }
    const Value& operand() const { return operand_; }
    bool operator==(const FieldValue&) const = default;

private:
    FieldValue(Kind kind, ValueArray elements, Value operand)
        : kind_(kind), elements_(std::move(elements)), operand_(std::move(operand)) {}
    Kind kind_;
    ValueArray elements_;
    Value operand_;
};

class WriteData;

// One value of written data: a plain value, a transform, or a nested map that may hold transforms.
class WriteValue {
public:
    template <typename T>
        requires std::is_constructible_v<Value, T&&>
    WriteValue(T&& value) : data_(Value(std::forward<T>(value))) {}
    WriteValue(FieldValue transform) : data_(std::move(transform)) {}
    WriteValue(WriteData nested);

    bool isValue() const { return data_.index() == 0; }
    bool isTransform() const { return data_.index() == 1; }
    bool isNested() const { return data_.index() == 2; }
    const Value& value() const { return std::get<0>(data_); }
    const FieldValue& transform() const { return std::get<1>(data_); }
    const WriteData& nested() const { return *std::get<2>(data_); }

private:
    std::variant<Value, FieldValue, std::shared_ptr<const WriteData>> data_;
};

// The data of a set or an update, in insertion order. In set() keys are field names; in update()
// keys are dotted field paths ("a.b.c"). A plain ValueMap converts implicitly.
class WriteData {
public:
    using Entry = std::pair<QString, WriteValue>;

    WriteData() = default;
    WriteData(std::initializer_list<Entry> entries) : entries_(entries) {}
    WriteData(const ValueMap& map) {
        for (const auto& [key, value] : map) entries_.emplace_back(key, value);
    }

    void set(const QString& key, WriteValue value) { entries_.emplace_back(key, std::move(value)); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

inline WriteValue::WriteValue(WriteData nested) : data_(std::make_shared<const WriteData>(std::move(nested))) {}

struct SetOptions {
    bool merge = false;
    static SetOptions mergeAll() { return SetOptions{true}; }
};

}  // namespace palvo
