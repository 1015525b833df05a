#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

#include "app/core/common_models/pie_chart_statistics_model.h"

namespace palvo {

// Where a chart reads its slices from. Reading an observable inside it makes the chart follow it.
using PieSlicesSource = std::function<std::vector<PieChartStatisticsModel>()>;

// The slice's colour text ("0XFFRRGGBB", alpha first) as a colour; grey when it cannot be read.
QColor sliceColor(const QString& colorHex);
// A share with one decimal and "%": 60 gives "60.0%".
QString percentText(double percentage);

}  // namespace palvo
