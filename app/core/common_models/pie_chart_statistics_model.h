#pragma once

#include "platform/value/value.h"

#include <QString>
#include <cstdint>

namespace palvo {

// One slice of a pie chart.
struct PieChartStatisticsModel {
    QString title;
    std::int64_t numberOfAppearances = 0;
    double percentage = 0;  // share of all, times 100
    QString colorHex;       // "0XFFRRGGBB", from ColorRandomize

    ValueMap toJson() const;
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const PieChartStatisticsModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::PieChartStatisticsModel> {
    std::size_t operator()(const palvo::PieChartStatisticsModel& m) const noexcept { return m.hash(); }
};
