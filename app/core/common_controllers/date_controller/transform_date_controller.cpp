/*
 * Produces and parses date texts, mixing fixed numeric layouts with localised month names. Month
 * names are reached in two steps: a month number becomes an English key such as "Mar", and that
 * key looks up the name stored at construction. `prettyDate` takes its day text and word order
 * from the two data sources, passing both the same language code. The localised texts must be
 * registered before the first call of `shared`, which builds its instance from them.
 */
#include "app/core/common_controllers/date_controller/transform_date_controller.h"

#include "app/core/common_controllers/date_controller/ordinal_numbers_data_source.h"
#include "app/core/common_controllers/date_controller/pretty_date_by_country_datasource.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"
#include "platform/registry/service_locator.h"

#include <QLocale>
#include <QStringList>
#include <stdexcept>

namespace palvo {

namespace {
const char* const kMonthKeys[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString two(int n) { return QString::number(n).rightJustified(2, '0'); }
}  // namespace

TransformDateController::TransformDateController() : TransformDateController(*injector().get<AppLocalizations>()) {}

// `\1` demands the same separator twice, so "22/03/2024" matches and "22/03.2024" does not. Month
// lengths are not checked: "31/02/2024" matches.
TransformDateController::TransformDateController(const AppLocalizations& texts, std::function<QString()> languageCode)
    : datePattern_(R"(^(?:0[1-9]|[12]\d|3[01])([\/.-])(?:0[1-9]|1[012])\1(?:19|20)\d\d$)"),
      languageCode_(std::move(languageCode)) {
    const QString names[] = {texts.january(), texts.february(), texts.march(),     texts.april(),
                             texts.may(),     texts.june(),     texts.july(),      texts.august(),
                             texts.september(), texts.october(), texts.november(), texts.december()};
    for (int i = 0; i < 12; ++i) monthNames_.insert(kMonthKeys[i], names[i]);
}

TransformDateController& TransformDateController::shared() {
    static TransformDateController instance;
    return instance;
}

QString TransformDateController::getCurrentDateTransformed(bool isUnderscore) const {
    const QDate today = clock::now().date();
    return isUnderscore ? dayId(today) : two(today.day()) + '/' + two(today.month()) + '/' + QString::number(today.year());
}

QString TransformDateController::getCurrentDateTransformedTime() const {
    const QTime now = clock::now().time();
    return two(now.hour()) + ':' + two(now.minute());
}

QString TransformDateController::formatDate(const QString& text) {
    if (text.size() < 10) throw std::out_of_range("formatDate: the date text \"" + text.toStdString() + "\" is shorter than dd/MM/yyyy");
    // "22/03/2024" gives "2024-03-22". Separators are skipped unchecked and anything after the
    // tenth character is ignored.
    return text.mid(6, 4) + '-' + text.mid(3, 2) + '-' + text.mid(0, 2);
}

QString TransformDateController::getRefactoredDate(const QDateTime& date) {
    const QDate d = date.date();
    return two(d.day()) + '-' + two(d.month()) + '-' + QString::number(d.year());
}

// The remainder keeps the sign of `month`, so 11 is added to bring the index to 0 or above: 13
// gives index 0 ("Jan"), 0 gives 11 ("Dec") and -1 gives 10 ("Nov").
QString TransformDateController::getMonthKey(std::int64_t month) {
    // Reduced before any arithmetic, so that no month number can overflow.
    return kMonthKeys[(month % 12 + 11) % 12];
}

QString TransformDateController::getMonthKeyWithDate(const QDateTime& date) { return getMonthKey(date.date().month()); }

QString TransformDateController::transformGivenSaleDate(const QString& key) const {
    const QStringList pieces = key.split('_');
    bool ok = false;
    // `split` returns at least one piece, so `first` works even for an empty key, which then fails
    // as having no month number.
    const std::int64_t month = pieces.first().toLongLong(&ok, 10);
    if (!ok) throw std::invalid_argument("transformGivenSaleDate: \"" + key.toStdString() + "\" has no month number");
    if (pieces.size() < 2) throw std::invalid_argument("transformGivenSaleDate: \"" + key.toStdString() + "\" has no year");
    return monthNames_.value(getMonthKey(month)) + ' ' + pieces.at(1);
}

bool TransformDateController::checkIfDateIsToday(const QDateTime& a, const QDateTime& b) {
    // Both moments are moved to local time first, since one instant can fall on different dates in
    // different zones.
    return a.toLocalTime().date() == b.toLocalTime().date();
}

QDateTime TransformDateController::getDateInGivenDays(int days) const {
    // Widened before multiplying: 30,000 days are 2,592,000,000 seconds, too many for a 32-bit
    // int.
    return clock::now().addSecs(std::int64_t(days) * 86'400);
}

QString TransformDateController::prettyDate(const QDateTime& date, bool withoutYear) const {
    // Read anew on each call, so the word order can follow a language change while the month names
    // stay as loaded.
    const QString language = languageCode_();
    const QDate day = date.date();
    return PrettyDateByCountryDatasource::instance().getPrettyDateFormattedByLanguage(
        OrdinalNumbersDataSource::instance().getOrdinalNumber(day, language), language,
        monthNames_.value(getMonthKeyWithDate(date)), withoutYear, day.year());
}

QString TransformDateController::dayId(const QDate& date) {
    return two(date.day()) + '_' + two(date.month()) + '_' + QString::number(date.year());
}

// March 2024 gives "3_2024", the form `transformGivenSaleDate` splits; `dayId` pads its month
// instead.
QString TransformDateController::monthKey(const QDate& date) {
    return QString::number(date.month()) + '_' + QString::number(date.year());
}

QString TransformDateController::currentLanguageCode() {
    const QLocale::Language language = QLocale().language();
    if (language == QLocale::C || language == QLocale::AnyLanguage) return QStringLiteral("en");
    return QLocale::languageToCode(language);
}

}  // namespace palvo
