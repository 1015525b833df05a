#pragma once

#include "platform/value/value.h"

#include <QByteArray>
#include <stdexcept>

namespace palvo {

// Thrown by fromJson on malformed or unrepresentable input; the message says what and where.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JSON form of a Value. Lossless: toJson then fromJson gives back an equal Value of the same kinds,
// with map keys in the same order.
//
//  null, bool, string, array, map  -> the JSON kind of the same name (map keys keep their order)
//  int                             -> a JSON integer (45)
//  double                          -> a JSON number that always reads back as a real (45.0, 1e+300);
//                                     NaN and the infinities, which JSON lacks: {"__double__":"NaN"},
//                                     {"__double__":"Infinity"}, {"__double__":"-Infinity"}
//  timestamp                       -> {"__timestamp__":{"seconds":S,"nanos":N}}
//  bytes                           -> {"__bytes__":"<base64>"}
//  geo point                       -> {"__geopoint__":{"latitude":LAT,"longitude":LNG}}
//  a map whose only key is one of the tags above (or "__map__") -> {"__map__":{...the map...}}
//
// Reading: JSON integers become int (an integer beyond int64 is an error), JSON reals become double.
// A one-key object whose key is a tag must have the tagged shape exactly, or fromJson throws.
Value fromJson(const QByteArray& json);
QByteArray toJson(const Value& value, bool indented = false);

}  // namespace palvo
