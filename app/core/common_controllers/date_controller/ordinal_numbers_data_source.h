#pragma once

#include <QDate>
#include <QString>

namespace palvo {

// The day of the month as shown in a pretty date.
class OrdinalNumbersDataSource {
public:
    static const OrdinalNumbersDataSource& instance();

    // The English ordinal ("22nd") for "en", the plain day number for any other language.
    QString getOrdinalNumber(const QDate& date, const QString& languageCode) const;
    QString ordinalNumbersEnglish(const QDate& date) const;
};

}  // namespace palvo
