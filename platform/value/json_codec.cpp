#include "platform/value/json_codec.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace palvo {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kTimestamp = "__timestamp__";
constexpr const char* kBytes = "__bytes__";
constexpr const char* kGeoPoint = "__geopoint__";
constexpr const char* kDouble = "__double__";
constexpr const char* kMap = "__map__";
constexpr int kMaxDepth = 256;

bool isTag(const std::string& key) {
    return key == kTimestamp || key == kBytes || key == kGeoPoint || key == kDouble || key == kMap;
}

Json encode(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return value.toBool();
    case Value::Type::Int: return value.toInt();
    case Value::Type::Double: {
        const double d = value.toDouble();
        if (std::isnan(d)) return Json{{kDouble, "NaN"}};
        if (std::isinf(d)) return Json{{kDouble, d > 0 ? "Infinity" : "-Infinity"}};
        return d;  // nlohmann writes finite reals with a '.' or exponent, so they read back as reals
    }
    case Value::Type::String: return value.toString().toStdString();
    case Value::Type::Bytes: return Json{{kBytes, value.toBytes().toBase64().toStdString()}};
    case Value::Type::Timestamp: {
        const auto t = value.toTimestamp();
        Json inner = Json::object();
        inner["seconds"] = t.seconds;
        inner["nanos"] = t.nanos;
        return Json{{kTimestamp, std::move(inner)}};
    }
    case Value::Type::GeoPoint: {
        const auto g = value.toGeoPoint();
        Json inner = Json::object();
        inner["latitude"] = g.latitude;
        inner["longitude"] = g.longitude;
        return Json{{kGeoPoint, std::move(inner)}};
    }
    case Value::Type::Array: {
        Json out = Json::array();
        for (const auto& item : value.toArray()) out.push_back(encode(item));
        return out;
    }
    case Value::Type::Map: {
        Json out = Json::object();
        for (const auto& [key, item] : value.toMap()) out[key.toStdString()] = encode(item);
        if (out.size() == 1 && isTag(out.begin().key())) return Json{{kMap, std::move(out)}};
        return out;
    }
    }
    return nullptr;
}

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw JsonError("JSON value at " + (where.empty() ? std::string("$") : where) + ": " + what);
}

const Json& member(const Json& object, const char* key, const std::string& where) {
    if (!object.is_object()) fail(where, "expected an object");
    auto it = object.find(key);
    if (it == object.end()) fail(where, std::string("missing \"") + key + "\"");
    return *it;
}

std::int64_t readInt(const Json& json, const std::string& where) {
    if (json.is_number_integer() && !(json.is_number_unsigned() &&
                                      json.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())))
        return json.get<std::int64_t>();
    fail(where, "expected an integer within 64 bits");
}

double readNumber(const Json& json, const std::string& where) {
    if (json.is_number_float()) return json.get<double>();
    if (json.is_number_integer()) return double(readInt(json, where));
    fail(where, "expected a number");
}

Value decode(const Json& json, const std::string& where, int depth);

Value decodeTagged(const std::string& tag, const Json& body, const std::string& where, int depth) {
    const std::string at = where + "." + tag;
    if (tag == kMap) {
        if (!body.is_object()) fail(at, "expected an object");
        ValueMap map;
        for (auto it = body.begin(); it != body.end(); ++it)
            map.set(QString::fromStdString(it.key()), decode(it.value(), at + "." + it.key(), depth + 1));
        return Value(std::move(map));
    }
    if (tag == kBytes) {
        if (!body.is_string()) fail(at, "expected a base64 string");
        const auto raw = QByteArray::fromStdString(body.get<std::string>());
        auto result = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        if (!result) fail(at, "invalid base64");
        return Value::bytes(*result);
    }
    if (tag == kTimestamp) {
        if (!body.is_object() || body.size() != 2) fail(at, "expected {\"seconds\":S,\"nanos\":N}");
        const auto seconds = readInt(member(body, "seconds", at), at + ".seconds");
        const auto nanos = readInt(member(body, "nanos", at), at + ".nanos");
        if (nanos < 0 || nanos > 999'999'999) fail(at + ".nanos", "out of range 0..999999999");
        return Value(Timestamp{seconds, std::int32_t(nanos)});
    }
    if (tag == kGeoPoint) {
        if (!body.is_object() || body.size() != 2) fail(at, "expected {\"latitude\":LAT,\"longitude\":LNG}");
        return Value(GeoPoint{readNumber(member(body, "latitude", at), at + ".latitude"),
                              readNumber(member(body, "longitude", at), at + ".longitude")});
    }
    // kDouble
    if (body == "NaN") return Value(std::numeric_limits<double>::quiet_NaN());
    if (body == "Infinity") return Value(std::numeric_limits<double>::infinity());
    if (body == "-Infinity") return Value(-std::numeric_limits<double>::infinity());
    fail(at, "expected \"NaN\", \"Infinity\" or \"-Infinity\"");
}

Value decode(const Json& json, const std::string& where, int depth) {
    if (depth > kMaxDepth) fail(where, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    switch (json.type()) {
    case Json::value_t::null: return Value();
    case Json::value_t::boolean: return Value(json.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return Value(readInt(json, where));
    case Json::value_t::number_float: return Value(json.get<double>());
    case Json::value_t::string: return Value(QString::fromStdString(json.get<std::string>()));
    case Json::value_t::array: {
        ValueArray out;
        out.reserve(json.size());
        int i = 0;
        for (const auto& item : json) out.push_back(decode(item, where + "[" + std::to_string(i++) + "]", depth + 1));
        return Value(std::move(out));
    }
    case Json::value_t::object: {
        if (json.size() == 1 && isTag(json.begin().key()))
            return decodeTagged(json.begin().key(), json.begin().value(), where, depth + 1);
        ValueMap map;
        for (auto it = json.begin(); it != json.end(); ++it)
            map.set(QString::fromStdString(it.key()), decode(it.value(), where + "." + it.key(), depth + 1));
        return Value(std::move(map));
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
    }
    fail(where, "unsupported JSON kind");
}

}  // namespace

Value fromJson(const QByteArray& json) {
    Json parsed;
    try {
        parsed = Json::parse(json.constBegin(), json.constEnd());
    } catch (const Json::exception& e) {
        throw JsonError(std::string("malformed JSON: ") + e.what());
    }
    return decode(parsed, "$", 0);
}

QByteArray toJson(const Value& value, bool indented) {
    // Strings come from QString, so their UTF-8 is valid; replace rather than throw all the same.
    const std::string text = encode(value).dump(indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

}  // namespace palvo
