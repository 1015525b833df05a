/*
 * Joins an already formatted day, a month name and a year into one date text. The language code
 * selects one of three fixed orders, and each of those can also be called directly. With
 * `withoutYear` set, the year passed in has no effect on the text.
 */
#include "app/core/common_controllers/date_controller/pretty_date_by_country_datasource.h"

namespace palvo {

const PrettyDateByCountryDatasource& PrettyDateByCountryDatasource::instance() {
    static const PrettyDateByCountryDatasource source;
    return source;
}

QString PrettyDateByCountryDatasource::getPrettyDateFormattedByLanguage(const QString& day, const QString& languageCode,
                                                                        const QString& month, bool withoutYear,
                                                                        int year) const {
    if (languageCode == QLatin1String("en")) return prettyDateEnglish(day, month, withoutYear, year);
    if (languageCode == QLatin1String("hu")) return prettyDateHungarian(day, month, withoutYear, year);
    // Romanian order is the fallback, so an empty or unknown code ends here too.
    return prettyDateRomanian(day, month, withoutYear, year);
}

QString PrettyDateByCountryDatasource::prettyDateEnglish(const QString& day, const QString& month, bool withoutYear,
                                                         int year) const {
    // "22nd", "March" and 2024 give "March 22nd, 2024", or "March 22nd" without the year.
    return withoutYear ? month + ' ' + day : month + ' ' + day + ", " + QString::number(year);
}

QString PrettyDateByCountryDatasource::prettyDateHungarian(const QString& day, const QString& month, bool withoutYear,
                                                           int year) const {
    // Without the year the text keeps its leading blank.
    return (withoutYear ? QString() : QString::number(year)) + ' ' + month + ' ' + day;
}

QString PrettyDateByCountryDatasource::prettyDateRomanian(const QString& day, const QString& month, bool withoutYear,
                                                          int year) const {
    // "22", "martie" and 2024 give "22 martie, 2024", or "22 martie" without the year.
    return withoutYear ? day + ' ' + month : day + ' ' + month + ", " + QString::number(year);
}

}  // namespace palvo
