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
// "3_2024" as the localised month name and the year ("March 2024"); a key of another form as it stands.
QString monthKeyTitle(const QString& key);

}  // namespace palvo
