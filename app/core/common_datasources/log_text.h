#pragma once

#include "platform/value/value.h"

#include <QString>
#include <QStringList>

namespace palvo {

// The text forms that the shared data sources print into the log: a map as "{key: value, ...}" and a
// list as "[a, b]", texts unquoted, timestamps as local date and time.
QString mapLogText(const ValueMap& map);
QString valueLogText(const Value& value);
QString listLogText(const QStringList& items);

}  // namespace palvo
