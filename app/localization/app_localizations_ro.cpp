/*
 * Supplies the Romanian wording for the shared text table, one fixed string per method and no
 * state. AppLocalizations::forLocale() creates this class for "ro", which also covers the
 * deprecated code "mo" after its replacement. Its discount templates use the same placeholders as
 * the English ones, so the code that fills them needs no knowledge of the language.
 */
#include "app/localization/app_localizations_ro.h"

namespace palvo {

// Must be exactly "ro" in lower case. With any other value pick() would return English texts while
// the methods below still returned Romanian ones, mixing both languages on a screen.
QString AppLocalizationsRo::languageCode() const { return QStringLiteral("ro"); }
// QStringLiteral turns the text into UTF-16 at compile time, so letters such as "ă" come out right
// only if the compiler reads this source as UTF-8.
QString AppLocalizationsRo::add() const { return QStringLiteral("Adaugă"); }
QString AppLocalizationsRo::name() const { return QStringLiteral("Nume"); }
QString AppLocalizationsRo::phone_no() const { return QStringLiteral("Număr de telefon"); }
QString AppLocalizationsRo::city() const { return QStringLiteral("Oraș"); }
QString AppLocalizationsRo::dob() const { return QStringLiteral("Data nașterii"); }
QString AppLocalizationsRo::job() const { return QStringLiteral("Loc de muncă"); }
QString AppLocalizationsRo::something_went_wrong() const { return QStringLiteral("A apărut o eroare"); }
QString AppLocalizationsRo::wrong_password_message() const { return QStringLiteral("Parolă greșită"); }
QString AppLocalizationsRo::error_text() const { return QStringLiteral("Eroare"); }
QString AppLocalizationsRo::success_text() const { return QStringLiteral("Succes"); }
QString AppLocalizationsRo::warning() const { return QStringLiteral("Atenționare"); }
QString AppLocalizationsRo::great_text() const { return QStringLiteral("Excelent"); }
QString AppLocalizationsRo::check_your_email() const { return QStringLiteral("Verifică-ți emailul"); }
QString AppLocalizationsRo::account_not_found() const { return QStringLiteral("Acest cont nu poate fi găsit"); }
QString AppLocalizationsRo::user_not_found() const { return QStringLiteral("Utilizator nerecunoscut"); }
QString AppLocalizationsRo::user_not_existent() const { return QStringLiteral("Acest utilizator nu există"); }
QString AppLocalizationsRo::user_already_registered() const { return QStringLiteral("Acest utilizator este deja membru al acestei săli"); }
QString AppLocalizationsRo::user_subscribed_to_gym() const { return QStringLiteral("Utilizatorul a fost abonat la sală"); }
QString AppLocalizationsRo::gym_not_found() const { return QStringLiteral("Sala nu poate fi găsită"); }
QString AppLocalizationsRo::remove_more_sessions() const { return QStringLiteral("Ați încercat să eliminați mai multe sesiuni decât cele disponibile pentru acest utilizator"); }
QString AppLocalizationsRo::updated_user_sessions() const { return QStringLiteral("Ședințele utilizatorului au fost actualizate!"); }
QString AppLocalizationsRo::error_updating_sessions() const { return QStringLiteral("A apărut o eroare la încercarea de a ajusta ședințele utilizatorului!"); }
QString AppLocalizationsRo::day_text() const { return QStringLiteral("zi"); }
QString AppLocalizationsRo::weeks_text() const { return QStringLiteral("săptămâni"); }
// The singular, chosen for a count of exactly 1: "1 lună".
QString AppLocalizationsRo::month_text() const { return QStringLiteral("lună"); }
// The plural for the other counts, as in "3 luni". It is also the unit in stored entries such as
// "3 luni", which the subscriptions page cuts off before adding the current language's word.
QString AppLocalizationsRo::months_text() const { return QStringLiteral("luni"); }
// "10%" gives "10% reducere aplicată". The placeholder name stays untranslated because the filling
// code searches for it literally.
QString AppLocalizationsRo::classic_discount_message_short() const { return QStringLiteral("$discountValue reducere aplicată"); }
// The period arrives with its Romanian unit already attached: "10%" and "3 luni" give "10%
// reducere aplicată după 3 luni".
QString AppLocalizationsRo::recurring_discount_standard_message_short() const { return QStringLiteral("$discountValue reducere aplicată după $period"); }
// Placeholders are found by name, not by position, so a translation may order them freely. With
// "10%", "3 luni" and "6 luni" this reads "10% reducere aplicată după 3 luni cu încheiere după 6
// luni".
QString AppLocalizationsRo::recurring_discount_with_end_period_message_short() const { return QStringLiteral("$discountValue reducere aplicată după $period cu încheiere după $endPeriod"); }
// Capitalised month names suit a label standing alone; within a Romanian sentence months are
// written in lower case.
QString AppLocalizationsRo::january() const { return QStringLiteral("Ianuarie"); }
QString AppLocalizationsRo::february() const { return QStringLiteral("Februarie"); }
QString AppLocalizationsRo::march() const { return QStringLiteral("Martie"); }
QString AppLocalizationsRo::april() const { return QStringLiteral("Aprilie"); }
QString AppLocalizationsRo::may() const { return QStringLiteral("Mai"); }
QString AppLocalizationsRo::june() const { return QStringLiteral("Iunie"); }
QString AppLocalizationsRo::july() const { return QStringLiteral("Iulie"); }
// Spelled as in English, so this entry cannot show which language is active.
QString AppLocalizationsRo::august() const { return QStringLiteral("August"); }
QString AppLocalizationsRo::september() const { return QStringLiteral("Septembrie"); }
QString AppLocalizationsRo::october() const { return QStringLiteral("Octombrie"); }
QString AppLocalizationsRo::november() const { return QStringLiteral("Noiembrie"); }
QString AppLocalizationsRo::december() const { return QStringLiteral("Decembrie"); }

}  // namespace palvo
