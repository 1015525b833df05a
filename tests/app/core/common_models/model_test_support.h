#pragma once

#include <QByteArray>
#include <ctime>

// The date rules are checked in a zone with daylight-saving time, whatever the machine's zone.
inline const bool kFixedTimeZone = [] {
    qputenv("TZ", "Europe/Bucharest");
    tzset();
    return true;
}();
