#pragma once

#include <QLocale>
#include <QString>
#include <memory>

namespace palvo {

// The console's texts, in English or Romanian. Entries read by several features have their own
// method; a feature's own texts are chosen with pick(), so that screens added in parallel never
// need to touch this table.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "en" or "ro".
    virtual QString languageCode() const = 0;
    bool isRomanian() const { return languageCode() == QLatin1String("ro"); }
    // The Romanian text when these are the Romanian texts, the English one otherwise.
    QString pick(const QString& en, const QString& ro) const { return isRomanian() ? ro : en; }

    virtual QString add() const = 0;
    virtual QString name() const = 0;
    virtual QString phone_no() const = 0;
    virtual QString city() const = 0;
    virtual QString dob() const = 0;
    virtual QString job() const = 0;
    virtual QString something_went_wrong() const = 0;
    virtual QString wrong_password_message() const = 0;
    virtual QString error_text() const = 0;
    virtual QString success_text() const = 0;
    virtual QString warning() const = 0;
    virtual QString great_text() const = 0;
    virtual QString check_your_email() const = 0;
    virtual QString account_not_found() const = 0;
    virtual QString user_not_found() const = 0;
    virtual QString user_not_existent() const = 0;
    virtual QString user_already_registered() const = 0;
    virtual QString user_subscribed_to_gym() const = 0;
    virtual QString gym_not_found() const = 0;
    virtual QString remove_more_sessions() const = 0;
    virtual QString updated_user_sessions() const = 0;
    virtual QString error_updating_sessions() const = 0;
    virtual QString day_text() const = 0;
    virtual QString weeks_text() const = 0;
    virtual QString month_text() const = 0;
    virtual QString months_text() const = 0;
    // Templates: "$discountValue", "$period" and "$endPeriod" stand in them literally and are
    // replaced as plain text where the texts are shown.
    virtual QString classic_discount_message_short() const = 0;
    virtual QString recurring_discount_standard_message_short() const = 0;
    virtual QString recurring_discount_with_end_period_message_short() const = 0;
    virtual QString january() const = 0;
    virtual QString february() const = 0;
    virtual QString march() const = 0;
    virtual QString april() const = 0;
    virtual QString may() const = 0;
    virtual QString june() const = 0;
    virtual QString july() const = 0;
    virtual QString august() const = 0;
    virtual QString september() const = 0;
    virtual QString october() const = 0;
    virtual QString november() const = 0;
    virtual QString december() const = 0;

    // The supported locales, in order of preference: en_US, ro_RO.
    static QList<QLocale> supportedLocales();
    // Whether the language of `locale` (after replacing deprecated codes such as "mo") is en or ro.
    static bool isSupported(const QLocale& locale);
    // The texts for a locale's language; throws std::invalid_argument for any other language.
    static std::unique_ptr<AppLocalizations> forLocale(const QLocale& locale);
};

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale);

// Chooses en_US or ro_RO for a system locale given by its name ("hu_RO", "ro-MD", "mo",
// "en_GB.UTF-8"): an exact match, then the language alone, then the country alone, then en_US.
// The name is taken as text because QLocale folds combinations it lacks data for (hu_RO becomes
// hu_HU), which would lose the country match.
QLocale resolveAppLocale(const QString& systemLocaleName);

// The name of the machine's locale: on Windows the user's locale as Windows names it; elsewhere as the
// environment gives it (LC_ALL, LC_MESSAGES, LANG), else what Qt reports.
QString systemLocaleName();

// Puts the texts for `locale` into the service locator, unless texts are already there (the
// language, once chosen, stays for the whole process).
void registerAppLocalizations(const QLocale& locale);

// The texts registered in the service locator, for code that has no view to ask. Throws the
// service locator's NotRegisteredError when read before registerAppLocalizations().
const AppLocalizations& appLocalizations();

}  // namespace palvo
