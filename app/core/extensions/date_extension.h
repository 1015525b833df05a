#pragma once

#include <QDateTime>

namespace DateTimeExtension {

// Whole days from now until `date`, truncated toward zero (23 hours ahead gives 0, 25 hours in the
// past gives -1). "Now" comes from the injectable clock.
qint64 getDaysUntil(const QDateTime& date);

}  // namespace DateTimeExtension
