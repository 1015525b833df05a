#pragma once

#include <QWidget>

// Page 1 of the access history: the days of the chosen month.
class DisplayCheckInByMonthEachDate : public QWidget {
    Q_OBJECT
public:
    explicit DisplayCheckInByMonthEachDate(QWidget* parent = nullptr);
};
