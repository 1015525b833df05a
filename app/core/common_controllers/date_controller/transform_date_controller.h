#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <functional>

namespace palvo {

class AppLocalizations;

// Every date text of the console: day ids, times of day, month keys and titles, and pretty dates.
// "Now" is read from the clock (platform/clock), so tests fix it.
class TransformDateController {
public:
    // Reads the month names of the texts registered in the service locator; throws when they are
    // not registered yet.
    TransformDateController();
    // `languageCode` gives the language that orders pretty dates ("en", "ro", "hu", ...).
    explicit TransformDateController(const AppLocalizations& texts,
                                     std::function<QString()> languageCode = currentLanguageCode);

    // The process-wide instance, created at first use.
    static TransformDateController& shared();

    // dd/MM/yyyy or dd.MM.yyyy or dd-MM-yyyy, days 01-31, months 01-12, years 1900-2099.
    const QRegularExpression& dateCheckPattern() const { return datePattern_; }

    // Today as dd/MM/yyyy, or as the day id dd_MM_yyyy.
    QString getCurrentDateTransformed(bool isUnderscore = false) const;
    QString getCurrentDateTransformedTime() const;  // HH:mm
    // yyyy-MM-dd from the characters of a typed dd?MM?yyyy text; throws std::out_of_range when the
    // text is shorter than ten characters.
    static QString formatDate(const QString& text);
    static QString getRefactoredDate(const QDateTime& date);  // dd-MM-yyyy
    // "Jan" .. "Dec" of a month number; numbers outside 1 to 12 roll over through the years.
    static QString getMonthKey(std::int64_t month);
    static QString getMonthKeyWithDate(const QDateTime& date);
    // "3_2024" gives the month name and the year ("March 2024"); throws std::invalid_argument when
    // the month is not a whole number or there is no "_".
    QString transformGivenSaleDate(const QString& monthKey) const;
    static bool checkIfDateIsToday(const QDateTime& a, const QDateTime& b);
    // Now plus whole periods of 86,400 seconds (across a daylight-saving change the clock time moves).
    QDateTime getDateInGivenDays(int days) const;
    QString prettyDate(const QDateTime& date, bool withoutYear = false) const;

    // The id of a check-in day document, dd_MM_yyyy.
    static QString dayId(const QDate& date);
    // The id of a month of invoices or payments: the month without zero padding, "_", the year.
    static QString monthKey(const QDate& date);
    // The language code of the application's locale (QLocale's default); "en" when there is none.
    static QString currentLanguageCode();

private:
    QRegularExpression datePattern_;
    QHash<QString, QString> monthNames_;  // "Jan" -> the localised month name
    std::function<QString()> languageCode_;
};

}  // namespace palvo
