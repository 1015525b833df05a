#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <concepts>
#include <cstdint>
#include <optional>
#include <tuple>

// The parts every model shares: the text form, the hash, and the values of the map form. A model
// lists its fields once, in order, as a tuple of model::field(name, value), and builds its text form
// and hash from that list; its equality is the defaulted field-wise one.
namespace palvo::model {

template <class T>
struct Field {
    const char* name;
    const T& value;
    bool secret;  // hashed, but its value never appears in the text form
};
template <class T>
Field<T> field(const char* name, const T& value) { return {name, value, false}; }
template <class T>
Field<T> secretField(const char* name, const T& value) { return {name, value, true}; }

QString text(const QString& v);
QString text(bool v);
QString text(std::int64_t v);
QString text(double v);
QString text(const DateTime& v);
QString text(const QDate& v);
QString text(const ValueMap& v);
template <class T> QString text(const std::optional<T>& v);
template <class T> QString text(const QList<T>& v);
template <class M> requires requires(const M& m) { { m.toString() } -> std::same_as<QString>; }
QString text(const M& m) { return m.toString(); }

std::size_t hashOf(const QString& v);
std::size_t hashOf(bool v);
std::size_t hashOf(std::int64_t v);
std::size_t hashOf(double v);
std::size_t hashOf(const DateTime& v);
std::size_t hashOf(const QDate& v);
std::size_t hashOf(const ValueMap& v);
template <class T> std::size_t hashOf(const std::optional<T>& v);
template <class T> std::size_t hashOf(const QList<T>& v);
template <class M> requires requires(const M& m) { { m.hash() } -> std::same_as<std::size_t>; }
std::size_t hashOf(const M& m) { return m.hash(); }

inline std::size_t mix(std::size_t seed, std::size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

template <class T>
QString text(const std::optional<T>& v) { return v ? text(*v) : QStringLiteral("null"); }
template <class T>
QString text(const QList<T>& v) {
    QStringList parts;
    for (const T& item : v) parts << text(item);
    return '[' + parts.join(", ") + ']';
}
template <class T>
std::size_t hashOf(const std::optional<T>& v) { return v ? mix(1, hashOf(*v)) : 0; }
template <class T>
std::size_t hashOf(const QList<T>& v) {
    std::size_t h = std::size_t(v.size());
    for (const T& item : v) h = mix(h, hashOf(item));
    return h;
}

// "Name(field: value, ...)"; a secret field shows "***" when it holds a value.
template <class... T>
QString textForm(const char* model, const std::tuple<Field<T>...>& fields) {
    QStringList parts;
    std::apply([&](const auto&... f) {
        ((parts << QString(f.name) + ": " + (f.secret && text(f.value) != "null" ? QStringLiteral("***") : text(f.value))), ...);
    }, fields);
    return QString(model) + '(' + parts.join(", ") + ')';
}

template <class... T>
std::size_t hashFields(const std::tuple<Field<T>...>& fields) {
    std::size_t h = 0;
    std::apply([&](const auto&... f) { ((h = mix(h, hashOf(f.value))), ...); }, fields);
    return h;
}

// Values of the map forms; an empty field is written as null.
template <class T>
Value orNull(const std::optional<T>& v) { return v ? Value(*v) : Value(); }
Value orNull(const std::optional<QList<ValueMap>>& v);
Value orNull(const std::optional<QList<std::int64_t>>& v);
Value isoOrNull(const std::optional<DateTime>& v);

}  // namespace palvo::model
