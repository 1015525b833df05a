/*
 * Sorts day ids into years and months in one pass, creating a node when its first day turns up,
 * and orders the years at the end.
 */
#include "app/features/logistics/domain/check_in_history.h"

#include <algorithm>

std::vector<CheckInYearRecord> buildYearTree(const std::vector<CheckInDayRecord>& days, QStringList* skipped) {
    std::vector<CheckInYearRecord> years;
    for (const CheckInDayRecord& day : days) {
        if (day.date.size() < 10) {
            if (skipped) skipped->append(day.date);
            continue;
        }
        // The fields are cut by position: "05_03_2024" gives "2024" from index 6 and "03" from
        // index 3, so year 2024 and month 3.
        const int year = day.date.mid(6, 4).toInt();   // 0 when not a number
        const int month = day.date.mid(3, 2).toInt();  // 0 when not a number
        auto y = std::find_if(years.begin(), years.end(), [&](const CheckInYearRecord& r) { return r.year == year; });
        // Inserting may move the vector's storage, so y must take the iterator that insert
        // returns.
        if (y == years.end()) y = years.insert(years.end(), CheckInYearRecord{year, {}});
        auto m = std::find_if(y->listOfMonths.begin(), y->listOfMonths.end(),
                              [&](const CheckInMonthRecord& r) { return r.code == month; });
        if (m == y->listOfMonths.end()) m = y->listOfMonths.insert(y->listOfMonths.end(), CheckInMonthRecord{month, {}});
        m->listOfDays.append(day.date);
    }
    std::stable_sort(years.begin(), years.end(), [](const CheckInYearRecord& a, const CheckInYearRecord& b) { return a.year > b.year; });
    return years;
}
