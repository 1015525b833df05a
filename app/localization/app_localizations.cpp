/*
 * Settles which of two languages is used and keeps the chosen texts reachable from anywhere.
 * systemLocaleName() finds a raw locale name, resolveAppLocale() narrows any name to en_US or
 * ro_RO, and registerAppLocalizations() places the matching texts in the service locator, where
 * appLocalizations() reads them. Registration has to come before the first read.
 */
#include "app/localization/app_localizations.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

#include "app/localization/app_localizations_en.h"
#include "app/localization/app_localizations_ro.h"
#include "platform/registry/service_locator.h"
#ifdef _WIN32
#include "platform/win32/user_locale.h"
#endif

namespace palvo {
namespace {

// The standard replacements of deprecated language codes.
QString canonicalLanguage(QString code) {
    // Lowering the case first lets "MO" match as well. Codes without a replacement, the empty one
    // included, pass through.
    code = code.toLower();
    if (code == QLatin1String("mo")) return QStringLiteral("ro");
    if (code == QLatin1String("iw")) return QStringLiteral("he");
    if (code == QLatin1String("in")) return QStringLiteral("id");
    if (code == QLatin1String("ji")) return QStringLiteral("yi");
    return code;
}

// The country is ignored, so en_GB counts as "en".
QString languageOf(const QLocale& locale) {
    return canonicalLanguage(QLocale::languageToCode(locale.language()));
}

}  // namespace

QList<QLocale> AppLocalizations::supportedLocales() {
    return {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Romanian, QLocale::Romania)};
}

bool AppLocalizations::isSupported(const QLocale& locale) {
    const QString language = languageOf(locale);
    return language == QLatin1String("en") || language == QLatin1String("ro");
}

// Accepts the same languages as isSupported(). A new language has to be added in both, and in
// supportedLocales() and resolveAppLocale() too.
std::unique_ptr<AppLocalizations> AppLocalizations::forLocale(const QLocale& locale) {
    const QString language = languageOf(locale);
    if (language == QLatin1String("en")) return std::make_unique<AppLocalizationsEn>();
    if (language == QLatin1String("ro")) return std::make_unique<AppLocalizationsRo>();
    throw std::invalid_argument(
        ("AppLocalizations.delegate failed to load unsupported locale \"" + locale.name() + "\".")
            .toStdString());
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale) {
    return AppLocalizations::forLocale(locale);
}

QLocale resolveAppLocale(const QString& systemLocaleName) {
    QString name = systemLocaleName.trimmed();
    // Cuts the encoding or modifier: "en_GB.UTF-8" becomes "en_GB". Without a match indexOf()
    // gives -1, and left(-1) keeps the whole name.
    name = name.left(name.indexOf(QRegularExpression(QStringLiteral("[.@]"))));
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[_-]")), Qt::SkipEmptyParts);
    const QString language = parts.isEmpty() ? QString() : canonicalLanguage(parts.first());
    QString country;
    // Starts at 1 because part 0 is the language. "ro-Latn-MD" skips "Latn" and yields "MD".
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // A script subtag ("Latn") has four letters; the region has two letters or three digits.
        if (parts[i].size() == 2 || (parts[i].size() == 3 && parts[i].front().isDigit())) {
            country = parts[i].toUpper();
            break;
        }
    }

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale romanian(QLocale::Romanian, QLocale::Romania);
    if (language == QLatin1String("en") && country == QLatin1String("US")) return english;
    if (language == QLatin1String("ro") && country == QLatin1String("RO")) return romanian;
    if (language == QLatin1String("en")) return english;
    if (language == QLatin1String("ro")) return romanian;
    // Reached only when the language is neither supported one: "hu-RO" ends up Romanian, whereas
    // "en_RO" has already been settled as English.
    if (country == QLatin1String("US")) return english;
    if (country == QLatin1String("RO")) return romanian;
    return english;
}

QString systemLocaleName() {
#ifdef _WIN32
    // Windows' own name ("hu-RO"): QLocale::system() would give the folded one.
    if (const auto name = QString::fromStdString(UserLocaleName()); !name.isEmpty()) return name;
#endif
    // "C" and "POSIX" name no language, so the search goes on: LC_ALL=C with LANG=ro_RO.UTF-8
    // gives "ro_RO.UTF-8".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty() && value != QLatin1String("C") && value != QLatin1String("POSIX")) return value;
    }
    return QLocale::system().name();
}

// A second call is ignored without an error, even for another locale. On the first call an
// unsupported language throws from forLocale() before anything is registered.
void registerAppLocalizations(const QLocale& locale) {
    if (injector().isRegistered<AppLocalizations>()) return;
    injector().registerSingleton<AppLocalizations>(std::shared_ptr<AppLocalizations>(AppLocalizations::forLocale(locale)));
}

// Returns a reference without a share in ownership, so it relies on the locator keeping the texts.
const AppLocalizations& appLocalizations() {
    return *injector().get<AppLocalizations>();
}

}  // namespace palvo
