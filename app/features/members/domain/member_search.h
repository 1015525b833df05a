#pragma once

#include "app/core/common_models/member.h"

#include <QString>

// The member list's name search: the name in lower case contains the text in lower case (plain
// lower-casing, no other folding); a member without a name matches only the empty text.
inline bool memberNameMatches(const palvo::MemberModel& member, const QString& loweredText) {
    return loweredText.isEmpty() || member.name.value_or(QString()).toLower().contains(loweredText);
}
