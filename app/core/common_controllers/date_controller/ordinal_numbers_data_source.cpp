/*
 * Turns a date into its day-of-month text, with an English suffix only when the language code is
 * exactly "en".
 */
#include "app/core/common_controllers/date_controller/ordinal_numbers_data_source.h"

namespace palvo {

const OrdinalNumbersDataSource& OrdinalNumbersDataSource::instance() {
    static const OrdinalNumbersDataSource source;
    return source;
}

QString OrdinalNumbersDataSource::getOrdinalNumber(const QDate& date, const QString& languageCode) const {
    return languageCode == QLatin1String("en") ? ordinalNumbersEnglish(date) : QString::number(date.day());
}

QString OrdinalNumbersDataSource::ordinalNumbersEnglish(const QDate& date) const {
    const int day = date.day();
    const int lastDigit = day % 10;
    // 11, 12 and 13 take "th" despite their last digit, so this test comes before the digit tests:
    // 12 gives "12th", 22 gives "22nd".
    const bool teen = day >= 11 && day <= 13;
    const char* suffix = teen || lastDigit == 0 || lastDigit > 3 ? "th" : lastDigit == 1 ? "st" : lastDigit == 2 ? "nd" : "rd";
    return QString::number(day) + suffix;
}

}  // namespace palvo
