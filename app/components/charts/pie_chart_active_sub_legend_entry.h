#pragma once

#include <QWidget>

#include "app/core/common_models/pie_chart_statistics_model.h"

class QLabel;

namespace palvo {

// One slice in the legend: a dot of its colour, the title and its share in grey; below, how many
// times it occurs.
class PieChartActiveSubLegendEntry : public QWidget {
    Q_OBJECT
public:
    explicit PieChartActiveSubLegendEntry(const PieChartStatisticsModel& slice, QWidget* parent = nullptr);

    QLabel* titleText() const { return title_; }
    QLabel* countText() const { return count_; }

private:
    QLabel* title_;
    QLabel* count_;
};

// "1 occurrence", "2 occurrences" (Romanian "apariție", "apariții").
QString occurrencesText(std::int64_t count);

}  // namespace palvo
