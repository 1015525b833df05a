/*
 * Turns phone text into a country plus national digits, judges such numbers, and supplies the
 * countries to choose from. Number rules and dialling codes come from the phone:: functions; the
 * code here adapts them to Qt types. The country list is built once, and a search filters it, so
 * results keep its order.
 */
#include "app/components/text_fields/phone_numbers.h"

#include <QLocale>
#include <algorithm>
#include <string>

#include "platform/phone/phone_rules.h"

namespace palvo {

namespace {

// A code of 0 means the region has none, and gives the empty text instead of "+0".
QString dialCodeOf(const QString& isoCode) {
    const int code = phone::countryCodeForRegion(isoCode.toStdString());
    return code == 0 ? QString() : QStringLiteral("+%1").arg(code);
}

QString digitsOf(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    return digits;
}

}  // namespace

std::optional<PhoneNumber> parsePhoneNumber(const QString& international) {
    const QString digits = digitsOf(international);
    // Without the leading plus a local number could be mistaken for one that starts with a
    // dialling code.
    if (!international.trimmed().startsWith(QLatin1Char('+')) || digits.isEmpty()) return std::nullopt;
    if (const auto parsed = phone::parseInternational(international.toStdString()))
        return PhoneNumber{QString::fromStdString(parsed->region), QStringLiteral("+%1").arg(parsed->countryCode),
                           QString::number(parsed->nationalNumber)};
    // A dialling code alone ("+40") is a country with no number yet.
    for (int length = 1; length <= 3 && length <= digits.size(); ++length) {
        // The shortest prefix with a region wins and the remaining digits become the national
        // number: "+40" finds nothing at 4, matches at 40 and leaves the number empty.
        const std::string region = phone::regionForCountryCode(digits.left(length).toInt());
        if (!region.empty() && region != "ZZ")
            return PhoneNumber{QString::fromStdString(region), QLatin1Char('+') + digits.left(length), digits.mid(length)};
    }
    return std::nullopt;
}

bool isValidPhoneNumber(const PhoneNumber& number) {
    if (number.nationalNumber.isEmpty()) return false;
    // Only isoCode selects the rules; dialCode plays no part.
    return phone::isValidForRegion(number.nationalNumber.toStdString(), number.isoCode.toStdString());
}

PhoneNumber phoneNumberIn(const QString& isoCode, const QString& typed) {
    return PhoneNumber{isoCode, dialCodeOf(isoCode), digitsOf(typed)};
}

const QList<PhoneCountry>& phoneCountries() {
    static const QList<PhoneCountry> countries = [] {
        QList<PhoneCountry> list;
        for (const std::string& region : phone::supportedRegions()) {
            const QString iso = QString::fromStdString(region);
            const QLocale::Territory territory = QLocale::codeToTerritory(iso);
            // A region code unknown to Qt serves as its own name.
            const QString name = territory == QLocale::AnyTerritory ? iso : QLocale::territoryToString(territory);
            list.append({iso, dialCodeOf(iso), name});
        }
        std::sort(list.begin(), list.end(), [](const PhoneCountry& a, const PhoneCountry& b) {
            return QString::localeAwareCompare(a.name, b.name) < 0;
        });
        return list;
    }();
    return countries;
}

QList<PhoneCountry> searchPhoneCountries(const QString& search) {
    const QString needle = search.trimmed();
    QList<PhoneCountry> found;
    // Names and dialling codes match in part, country codes only as a whole: "40" finds +40 and
    // also +240.
    for (const PhoneCountry& c : phoneCountries())
        if (needle.isEmpty() || c.name.contains(needle, Qt::CaseInsensitive) ||
            c.isoCode.compare(needle, Qt::CaseInsensitive) == 0 || c.dialCode.contains(needle))
            found.append(c);
    return found;
}

}  // namespace palvo
