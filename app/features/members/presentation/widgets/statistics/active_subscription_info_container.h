#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "app/core/common_models/pie_chart_statistics_model.h"

class QLabel;

// The one-line summary of the best-selling subscription type: the first slice's title and share.
QString bestSellingSummary(const std::vector<palvo::PieChartStatisticsModel>& slices);

// Shows the text its function gives, bold, in a card.
class ActiveSubscriptionInfoContainer : public QWidget {
    Q_OBJECT
public:
    explicit ActiveSubscriptionInfoContainer(const std::function<QString()>& text, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
};
