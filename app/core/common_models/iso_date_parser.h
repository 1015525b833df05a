#pragma once

#include "app/core/common_models/date_time.h"

#include <QString>
#include <optional>

namespace palvo {

// Reads the registration dates that the members' app and the door devices write:
//   [+-]YYYY[YY] -?MM -?DD, optionally followed by "T" or a blank and
//   HH[:?mm[:?ss[(.|,)fraction]]] and, only after a time, a zone: an optional blank, then "Z", "z"
//   or a sign with HH[:?mm].
// With a zone the result is a UTC time, without one a local time. Fields out of range roll over
// (month 13 is January of the next year); digits of the fraction beyond microseconds are dropped.
// Nothing when the text does not have this shape or the instant is out of range.
std::optional<DateTime> parseIsoDateTime(const QString& text);

}  // namespace palvo
