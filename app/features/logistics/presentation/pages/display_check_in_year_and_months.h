#pragma once

#include <QWidget>

// Page 0 of the access history: one accordion per year with its months. Reads the year tree when
// created (the controller decides whether it reads again).
class DisplayCheckInYearAndMonths : public QWidget {
    Q_OBJECT
public:
    explicit DisplayCheckInYearAndMonths(QWidget* parent = nullptr);
};

// The localised name of a month number, or the empty text outside 1 to 12.
QString historyMonthName(int month);
