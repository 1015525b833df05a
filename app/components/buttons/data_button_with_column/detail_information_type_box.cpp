/*
 * Translates between the kinds of entry and their stored names. The reverse lookup compares
 * against name(), so each spelling stands in one place.
 */
#include "app/components/buttons/data_button_with_column/detail_information_type_box.h"

#include <array>

namespace palvo {

namespace {
// The lookup searches this list only: a new kind must be added here as well as in name(), or its
// name would not be found.
constexpr std::array kKinds{DetailInformationTypeBox::email, DetailInformationTypeBox::instagram,
                            DetailInformationTypeBox::phone, DetailInformationTypeBox::facebook,
                            DetailInformationTypeBox::location, DetailInformationTypeBox::text};
}

QString name(DetailInformationTypeBox kind) {
    switch (kind) {
    case DetailInformationTypeBox::email: return QStringLiteral("email");
    case DetailInformationTypeBox::instagram: return QStringLiteral("instagram");
    case DetailInformationTypeBox::phone: return QStringLiteral("phone");
    case DetailInformationTypeBox::facebook: return QStringLiteral("facebook");
    case DetailInformationTypeBox::location: return QStringLiteral("location");
    case DetailInformationTypeBox::text: return QStringLiteral("text");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("text");
}

std::optional<DetailInformationTypeBox> getDetailType(const QString& kindName) {
    for (DetailInformationTypeBox kind : kKinds) {
        // The match is exact and case-sensitive: "email" is found, "Email" and an empty name give
        // none.
        if (name(kind) == kindName) return kind;
    }
    return std::nullopt;
}

}  // namespace palvo
