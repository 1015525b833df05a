/*
 * Writes a chart slice out as a map, as text and as a hash; nothing here reads one back.
 */
#include "app/core/common_models/pie_chart_statistics_model.h"

#include "app/core/common_models/model_support.h"

namespace palvo {

namespace {
auto fieldsOf(const PieChartStatisticsModel& m) {
    using model::field;
    // Text form and hash both come from this list, while toJson names its keys separately, so a
    // new member needs an entry in both.
    return std::tuple{field("title", m.title), field("numberOfAppearances", m.numberOfAppearances),
                      field("percentage", m.percentage), field("colorHex", m.colorHex)};
}
}  // namespace

ValueMap PieChartStatisticsModel::toJson() const {
    // The members are not optional, so an unfilled slice is written with a count of 0 and a
    // percentage of 0, not with nulls.
    return ValueMap{{"title", title}, {"numberOfAppearances", numberOfAppearances}, {"percentage", percentage},
                    {"colorHex", colorHex}};
}

QString PieChartStatisticsModel::toString() const { return model::textForm("PieChartStatisticsModel", fieldsOf(*this)); }
std::size_t PieChartStatisticsModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
