/*
 * Supplies the settings CalendarViewWidget gives its range calendar: date limits, week start,
 * colours and the language of the names. Each call fills a new config, so the shared instance
 * holds no state.
 */
#include "app/features/members/presentation/widget_configs/calendar_date_configs.h"

#include "app/core/theme/palvo_colors.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"
#include "platform/registry/service_locator.h"

namespace palvo {

CalendarDateConfigs& CalendarDateConfigs::instance() {
    static CalendarDateConfigs configs;
    return configs;
}

RangeCalendarConfig CalendarDateConfigs::getPurpleConfigFormat(QDate date) const {
    // The limits follow the clock and not `date`: during 2030 they run from 1 January 2030 to 1
    // January 2080.
    const int year = clock::now().date().year();
    RangeCalendarConfig config;
    config.firstDate = QDate(year, 1, 1);
    config.lastDate = QDate(year + 50, 1, 1);
    config.currentDate = date;
    config.firstDayOfWeek = Qt::Monday;
    config.selectedDayHighlightColor = colors::argb(0xFF6A1B9A);
    config.weekendTextColor = colors::argb(0xFF529DFF);
    config.todayTextColor = colors::argb(0xFF004AFF);
    config.arrowColor = colors::text;
    config.currentYearDotColor = QColor(0xFF, 0x57, 0x22);  // deep orange
    // Month and weekday names in the console's language, which may differ from the machine's.
    const bool romanian = injector().isRegistered<AppLocalizations>() && appLocalizations().isRomanian();
    // Falls back to English when no localizations are registered; the registration is tested
    // first, so appLocalizations() is not called without them.
    config.locale = QLocale(romanian ? QLocale::Romanian : QLocale::English, romanian ? QLocale::Romania : QLocale::UnitedStates);
    return config;
}

}  // namespace palvo
