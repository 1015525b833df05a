#pragma once

#include <QDateTime>
#include <QWidget>

// The period a subscription type gives: from today to `endDate`.
class NonCalendarViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit NonCalendarViewWidget(const QDateTime& endDate, QWidget* parent = nullptr);
};
