#pragma once

#include <QWidget>

#include "app/components/charts/pie_chart_slices.h"

class QChartView;
class QPieSeries;

namespace palvo {

// A ring of equal sections, one per slice in order, each in the slice's colour and labelled with
// its share: the label carries the figure, not the section's size. As high as 30 % of the window;
// changes animate over 150 ms.
class PieChartActiveSubscriptions : public QWidget {
    Q_OBJECT
public:
    explicit PieChartActiveSubscriptions(PieSlicesSource slices, QWidget* parent = nullptr);

    QPieSeries* series() const { return series_; }

private:
    void redraw(const std::vector<PieChartStatisticsModel>& slices);

    QChartView* view_;
    QPieSeries* series_;
};

}  // namespace palvo
