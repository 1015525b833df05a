/*
 * Fills two lists of choices from the localized texts and translates between the text and the day
 * count of a period by scanning the second list.
 */
#include "app/components/drop_down/controller/drop_down_controller.h"

#include "app/localization/app_localizations.h"

namespace palvo {

DropDownController& DropDownController::instance() {
    static DropDownController controller(appLocalizations());
    return controller;
}

DropDownController::DropDownController(const AppLocalizations& t) {
    monthEntries << "1 " + t.month_text();
    for (int n = 2; n <= 12; ++n) monthEntries << QString::number(n) + " " + t.months_text();
    // The day counts are fixed per entry and do not scale: 2 weeks are 14 days but 4 weeks are 30,
    // and 12 months are 365.
    periodEntries = {{"1 " + t.day_text(), 1},     {"2 " + t.weeks_text(), 14},   {"4 " + t.weeks_text(), 30},
                     {"2 " + t.months_text(), 60}, {"3 " + t.months_text(), 90},  {"4 " + t.months_text(), 120},
                     {"6 " + t.months_text(), 180}, {"12 " + t.months_text(), 365}};
}

QStringList DropDownController::getOnlyDropDownTexts() const {
    QStringList texts;
    for (const PeriodEntry& entry : periodEntries) texts << entry.entryName;
    return texts;
}

// The scan runs to the end, so the last of several entries with equal texts would win.
int DropDownController::getNumberOfDays(const QString& text) const {
    int days = 0;
    for (const PeriodEntry& entry : periodEntries)
        if (entry.entryName == text) days = entry.days;
    return days;
}

// Only an exact count matches: 30 gives the entry of 4 weeks, 28 gives an empty text.
QString DropDownController::getTextEntry(int days) const {
    QString text;
    for (const PeriodEntry& entry : periodEntries)
        if (entry.days == days) text = entry.entryName;
    return text;
}

}  // namespace palvo
