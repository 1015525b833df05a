#pragma once

#include <QString>

enum class MakerWebPage { privacy, services };

// The address of the maker's page in the language of the system locale: English for an English
// locale, Romanian for any other.
QString makerWebPageAddress(MakerWebPage page, const QString& systemLocaleName);
