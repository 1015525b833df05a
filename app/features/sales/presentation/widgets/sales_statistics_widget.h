#pragma once

#include <QWidget>

class SalesController;

// The statistics sub-page: the day filter and the pie of subscription titles over the month or one day.
class SalesStatisticsWidget : public QWidget {
    Q_OBJECT
public:
    explicit SalesStatisticsWidget(SalesController& controller, QWidget* parent = nullptr);
};
