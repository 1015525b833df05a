#include "app/core/extensions/date_extension.h"

#include "platform/clock/clock.h"

namespace DateTimeExtension {

qint64 getDaysUntil(const QDateTime& date) {
    constexpr qint64 msPerDay = 86'400'000;
    // Integer division in C++ truncates toward zero, as the day count must.
    return palvo::clock::now().msecsTo(date) / msPerDay;
}

}  // namespace DateTimeExtension
