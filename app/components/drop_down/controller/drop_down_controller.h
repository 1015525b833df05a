#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace palvo {

class AppLocalizations;

struct PeriodEntry {
    QString entryName;
    int days = 0;
};

// The period and month-count choices, in the language registered when it was first used.
class DropDownController {
public:
    // Built at first use from the texts in the service locator.
    static DropDownController& instance();
    explicit DropDownController(const AppLocalizations& texts);

    QStringList monthEntries;                // "1 month" .. "12 months"
    std::vector<PeriodEntry> periodEntries;  // 1 day .. 12 months

    QStringList getOnlyDropDownTexts() const;
    int getNumberOfDays(const QString& text) const;  // 0 when no entry has the text
    QString getTextEntry(int days) const;            // empty when no entry has the number
};

}  // namespace palvo
