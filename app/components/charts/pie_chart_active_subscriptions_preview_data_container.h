#pragma once

#include <QWidget>

#include "app/components/charts/pie_chart_slices.h"

class QVBoxLayout;

namespace palvo {

// The legend card: "Chart details" and one entry per slice, in order.
class PieChartActiveSubscriptionsPreviewDataContainer : public QWidget {
    Q_OBJECT
public:
    explicit PieChartActiveSubscriptionsPreviewDataContainer(PieSlicesSource slices, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* entries_;
};

}  // namespace palvo
