/*
 * Supplies the English wording for the shared text table, one fixed string per method. Nothing
 * here depends on state, so repeated calls return the same text. AppLocalizations::forLocale()
 * creates this class for the language "en", and callers then use it through the base class. Most
 * entries are finished texts; the three discount messages are templates that the subscriptions
 * page fills in.
 */
#include "app/localization/app_localizations_en.h"

namespace palvo {

// isRomanian() compares this with "ro", so "en" makes pick() return its English argument.
QString AppLocalizationsEn::languageCode() const { return QStringLiteral("en"); }
QString AppLocalizationsEn::add() const { return QStringLiteral("Add"); }
QString AppLocalizationsEn::name() const { return QStringLiteral("Name"); }
QString AppLocalizationsEn::phone_no() const { return QStringLiteral("Phone number"); }
QString AppLocalizationsEn::city() const { return QStringLiteral("City"); }
QString AppLocalizationsEn::dob() const { return QStringLiteral("Date of birth"); }
QString AppLocalizationsEn::job() const { return QStringLiteral("Job"); }
QString AppLocalizationsEn::something_went_wrong() const { return QStringLiteral("Something went wrong"); }
QString AppLocalizationsEn::wrong_password_message() const { return QStringLiteral("Wrong password"); }
QString AppLocalizationsEn::error_text() const { return QStringLiteral("Error"); }
QString AppLocalizationsEn::success_text() const { return QStringLiteral("Success"); }
QString AppLocalizationsEn::warning() const { return QStringLiteral("Warning"); }
QString AppLocalizationsEn::great_text() const { return QStringLiteral("Great"); }
QString AppLocalizationsEn::check_your_email() const { return QStringLiteral("Check your email"); }
QString AppLocalizationsEn::account_not_found() const { return QStringLiteral("This account can't be found"); }
QString AppLocalizationsEn::user_not_found() const { return QStringLiteral("User not found"); }
QString AppLocalizationsEn::user_not_existent() const { return QStringLiteral("This user is not existent"); }
QString AppLocalizationsEn::user_already_registered() const { return QStringLiteral("This user is already a member of this gym"); }
QString AppLocalizationsEn::user_subscribed_to_gym() const { return QStringLiteral("User was subscribed to gym"); }
QString AppLocalizationsEn::gym_not_found() const { return QStringLiteral("Gym can't be found"); }
QString AppLocalizationsEn::remove_more_sessions() const { return QStringLiteral("You tried to remove more sessions than available for this user"); }
QString AppLocalizationsEn::updated_user_sessions() const { return QStringLiteral("Updated user sessions!"); }
QString AppLocalizationsEn::error_updating_sessions() const { return QStringLiteral("There was an error trying to adjust the user session!"); }
// The unit words are in lower case because they follow a count inside a sentence.
QString AppLocalizationsEn::day_text() const { return QStringLiteral("day"); }
QString AppLocalizationsEn::weeks_text() const { return QStringLiteral("weeks"); }
// Chosen by getMonthTextTranslated() for a count of exactly 1. That method adds the count and the
// space, so the word carries neither.
QString AppLocalizationsEn::month_text() const { return QStringLiteral("month"); }
// Used for every count other than 1, including 0 and text that is not a number.
QString AppLocalizationsEn::months_text() const { return QStringLiteral("months"); }
// The placeholder must match the spelling that buildDiscountMessageForCard() replaces, or it would
// appear on the card as written. "10%" gives "10% discount applied". The replacement changes only
// the caller's copy, so the next call returns the template intact.
QString AppLocalizationsEn::classic_discount_message_short() const { return QStringLiteral("$discountValue discount applied"); }
// "$period" receives the count together with its unit, so the template must not add a unit: "10%"
// and "3 months" give "10% discount applied after 3 months".
QString AppLocalizationsEn::recurring_discount_standard_message_short() const { return QStringLiteral("$discountValue discount applied after $period"); }
// "$period" does not occur inside "$endPeriod", because there the dollar sign is followed by
// "end". The replacements therefore do not disturb each other, whichever placeholder is filled
// first.
QString AppLocalizationsEn::recurring_discount_with_end_period_message_short() const { return QStringLiteral("$discountValue discount applied after $period and ends after $endPeriod"); }
// Each month has its own method and nothing here maps a month number to a name, so the caller has
// to pick the method.
QString AppLocalizationsEn::january() const { return QStringLiteral("January"); }
QString AppLocalizationsEn::february() const { return QStringLiteral("February"); }
QString AppLocalizationsEn::march() const { return QStringLiteral("March"); }
QString AppLocalizationsEn::april() const { return QStringLiteral("April"); }
QString AppLocalizationsEn::may() const { return QStringLiteral("May"); }
QString AppLocalizationsEn::june() const { return QStringLiteral("June"); }
QString AppLocalizationsEn::july() const { return QStringLiteral("July"); }
QString AppLocalizationsEn::august() const { return QStringLiteral("August"); }
QString AppLocalizationsEn::september() const { return QStringLiteral("September"); }
QString AppLocalizationsEn::october() const { return QStringLiteral("October"); }
QString AppLocalizationsEn::november() const { return QStringLiteral("November"); }
QString AppLocalizationsEn::december() const { return QStringLiteral("December"); }

}  // namespace palvo
