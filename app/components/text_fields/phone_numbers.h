#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace palvo {

// A phone number as the phone field hands it on: its country and the number within it.
struct PhoneNumber {
    QString isoCode;         // "RO"
    QString dialCode;        // "+40"
    QString nationalNumber;  // digits only, "721234567"

    QString international() const { return dialCode + nationalNumber; }
    bool operator==(const PhoneNumber&) const = default;
};

struct PhoneCountry {
    QString isoCode;
    QString dialCode;
    QString name;  // English
};

// Reads an international number ("+40 721 234 567", or just "+40"); none when no country fits.
std::optional<PhoneNumber> parsePhoneNumber(const QString& international);
// Whether the national number is a valid number of its country.
bool isValidPhoneNumber(const PhoneNumber& number);
// The number of `isoCode` made of what the user typed (digits kept, the rest dropped).
PhoneNumber phoneNumberIn(const QString& isoCode, const QString& typed);
// Every country with a dialling code, sorted by name.
const QList<PhoneCountry>& phoneCountries();
// The countries whose name, code or dialling code contains `search` (case ignored).
QList<PhoneCountry> searchPhoneCountries(const QString& search);

}  // namespace palvo
