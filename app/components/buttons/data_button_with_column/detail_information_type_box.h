#pragma once

#include <QString>
#include <optional>

namespace palvo {

// The kinds of gym information entry; a kind's name is what an entry stores as its "infoType".
enum class DetailInformationTypeBox { email, instagram, phone, facebook, location, text };

QString name(DetailInformationTypeBox kind);
// The kind of that name, or none.
std::optional<DetailInformationTypeBox> getDetailType(const QString& name);

}  // namespace palvo
