/*
 * Splits, orders and titles month keys. Sorting and titling both rest on splitMonthKey, so a key
 * it rejects sorts last and is shown unchanged.
 */
#include "app/core/extensions/month_key.h"

#include "app/core/common_controllers/date_controller/transform_date_controller.h"

#include <algorithm>

namespace palvo {

std::optional<std::pair<int, int>> splitMonthKey(const QString& key) {
    const QStringList parts = key.split(u'_');
    if (parts.size() != 2) return std::nullopt;
    bool monthOk = false, yearOk = false;
    const int month = parts[0].toInt(&monthOk);
    const int year = parts[1].toInt(&yearOk);
    if (!monthOk || !yearOk) return std::nullopt;
    return std::pair{month, year};
}

void sortMonthKeysNewestFirst(QStringList& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        const auto left = splitMonthKey(a);
        const auto right = splitMonthKey(b);
        // Two keys that do not split compare as equal, which keeps the ordering valid for the sort
        // and leaves them in place.
        if (!left || !right) return left.has_value() && !right.has_value();
        // The year is compared first: "1_2024" goes before "12_2023" because (2024, 1) is greater
        // than (2023, 12).
        return std::pair{left->second, left->first} > std::pair{right->second, right->first};
    });
}

QString monthKeyTitle(const QString& key) {
    if (!splitMonthKey(key)) return key;
    return TransformDateController().transformGivenSaleDate(key);
}

}  // namespace palvo
