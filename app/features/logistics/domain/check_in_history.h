#pragma once

#include "platform/value/value.h"

#include <QString>
#include <QStringList>
#include <vector>

// One check-in day document: its id (dd_MM_yyyy) and its data, carried along uninterpreted.
struct CheckInDayRecord {
    QString date;
    palvo::ValueMap dateStats;

    bool operator==(const CheckInDayRecord&) const = default;
};

struct CheckInMonthRecord {
    int code = 0;  // month number; 0 when the day id's month is no number
    QStringList listOfDays;

    bool operator==(const CheckInMonthRecord&) const = default;
};

struct CheckInYearRecord {
    int year = 0;  // 0 when the day id's year is no number
    std::vector<CheckInMonthRecord> listOfMonths;

    bool operator==(const CheckInYearRecord&) const = default;
};

struct GymAccessHistory {
    std::vector<CheckInDayRecord> days;
    std::vector<CheckInYearRecord> years;
};

// Years newest first; months in the order first met, days in the order given. A day id too short
// to hold a month and a year is left out (and reported through `skipped`).
std::vector<CheckInYearRecord> buildYearTree(const std::vector<CheckInDayRecord>& days, QStringList* skipped = nullptr);
