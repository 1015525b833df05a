/*
 * Checks how the app's language is chosen and how its texts are reached. resolveAppLocale maps a
 * system's locale name to English or Romanian and falls back to English, while
 * lookupAppLocalizations throws for a locale without texts. The service locator then hands out the
 * one instance that was registered.
 */
#include <gtest/gtest.h>

#include "app/localization/app_localizations.h"
#include "app/localization/app_localizations_en.h"
#include "app/localization/app_localizations_ro.h"
#include "platform/registry/service_locator.h"
#include "platform/registry/type_name.h"

using namespace palvo;

TEST(AppLocalizationsTest, ResolvesTheSystemLocale) {
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale ro(QLocale::Romanian, QLocale::Romania);
    // A supported language beats the country, and the country counts only when the language is
    // unknown: hu_RO becomes Romanian through Romania, hu_HU matches neither and becomes English.
    // The result is the supported locale itself, so ro_MD gives ro_RO.
    const struct {
        const char* system;
        QLocale expected;
    } cases[] = {
        {"ro_RO", ro}, {"ro_MD", ro}, {"mo", ro}, {"mo_MD", ro},      // exact, language, deprecated code
        {"en_GB", en}, {"en_US.UTF-8", en}, {"ro-Latn-MD", ro},      // encodings and script subtags
        {"de_DE", en}, {"hu_RO", ro}, {"hu_HU", en}, {"fr_US", en},  // country match, fallback
        {"hu-RO", ro}, {"", en},      {"C", en},                    // Windows spelling
    };
    for (const auto& c : cases) EXPECT_EQ(resolveAppLocale(QString::fromLatin1(c.system)), c.expected) << c.system;
}

TEST(AppLocalizationsTest, LoadsTheLanguageOrFailsWithTheLocaleNamed) {
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("en_US")))->languageCode(), "en");
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("ro_RO")))->languageCode(), "ro");
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale(QStringLiteral("mo_MD"))));
    // No fallback applies here, unlike in resolveAppLocale, which turns de_DE into English. A name
    // from the system has to be resolved before it is looked up.
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale(QStringLiteral("de_DE"))));
    try {
        lookupAppLocalizations(QLocale(QStringLiteral("de_DE")));
        FAIL() << "an unsupported locale loaded";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "AppLocalizations.delegate failed to load unsupported locale \"de_DE\".");
    }
}

TEST(AppLocalizationsTest, TextsAndPicking) {
    const AppLocalizationsEn en;
    const AppLocalizationsRo ro;
    EXPECT_EQ(en.august(), ro.august());
    EXPECT_EQ(ro.something_went_wrong(), QStringLiteral("A apărut o eroare"));
    EXPECT_EQ(ro.check_your_email(), QStringLiteral("Verifică-ți emailul"));
    // pick takes the English text first and the Romanian one second.
    EXPECT_EQ(en.pick("Try again", "Încearcă din nou"), "Try again");
    EXPECT_EQ(ro.pick("Try again", "Încearcă din nou"), QStringLiteral("Încearcă din nou"));

    // The placeholders are replaced as literal text, so a translation must keep their names
    // unchanged.
    const QString filled = en.recurring_discount_standard_message_short()
                               .replace("$discountValue", "10%")
                               .replace("$period", "3 months");
    EXPECT_EQ(filled, "10% discount applied after 3 months");
    EXPECT_EQ(ro.recurring_discount_with_end_period_message_short(),
              QStringLiteral("$discountValue reducere aplicată după $period cu încheiere după $endPeriod"));
}

TEST(AppLocalizationsTest, TheServiceLocatorKeepsTheFirstRegistration) {
    // Removes what an earlier test may have registered, as the next check needs an empty slot.
    injector().unregister<AppLocalizations>();
    EXPECT_THROW(appLocalizations(), NotRegisteredError);
    registerAppLocalizations(QLocale(QStringLiteral("ro_RO")));
    // This second call is ignored without an error, so Romanian stays.
    registerAppLocalizations(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(appLocalizations().languageCode(), "ro");
    injector().unregister<AppLocalizations>();
}
