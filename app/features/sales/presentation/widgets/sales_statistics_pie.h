#pragma once

#include "app/core/common_models/pie_chart_statistics_model.h"

#include <QWidget>
#include <vector>

// A pie of the statistics slices with its legend (title, count and share of each). The members'
// statistics draw the same kind of pie; both can share one widget.
class SalesStatisticsPie : public QWidget {
    Q_OBJECT
public:
    explicit SalesStatisticsPie(const std::vector<palvo::PieChartStatisticsModel>& slices, QWidget* parent = nullptr);
};
