#pragma once

#include <QStringList>
#include <optional>
#include <utility>

namespace palvo {

// The month and the year of a month key such as "3_2024"; nothing when it is not two integers
// joined by "_".
std::optional<std::pair<int, int>> splitMonthKey(const QString& key);
// Newest first; keys that do not split come last, in their order.
void sortMonthKeysNewestFirst(QStringList& keys);

}  // namespace palvo
