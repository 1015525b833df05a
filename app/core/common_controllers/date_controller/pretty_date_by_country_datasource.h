#pragma once

#include <QString>

namespace palvo {

// Puts the parts of a pretty date in the order of a language.
class PrettyDateByCountryDatasource {
public:
    static const PrettyDateByCountryDatasource& instance();

    // "en": English order, "hu": Hungarian order, anything else: Romanian order.
    QString getPrettyDateFormattedByLanguage(const QString& day, const QString& languageCode, const QString& month,
                                             bool withoutYear, int year) const;
    QString prettyDateEnglish(const QString& day, const QString& month, bool withoutYear, int year) const;
    QString prettyDateHungarian(const QString& day, const QString& month, bool withoutYear, int year) const;
    QString prettyDateRomanian(const QString& day, const QString& month, bool withoutYear, int year) const;
};

}  // namespace palvo
