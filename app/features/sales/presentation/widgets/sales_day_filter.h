#pragma once

#include <QWidget>
#include <functional>

class SalesController;

// "Filter sales by days" and, while it is ticked, the drop-down of the days.
class SalesDayFilter : public QWidget {
    Q_OBJECT
public:
    SalesDayFilter(SalesController& controller, std::function<void(bool)> onTicked, std::function<void(const QString&)> onDay,
                   QWidget* parent = nullptr);
};
