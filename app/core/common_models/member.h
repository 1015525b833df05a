#pragma once

#include "app/core/common_models/subscription_mini_model.h"
#include "platform/value/value.h"

#include <QDate>
#include <QString>
#include <optional>

namespace palvo {

// One member as the member-list service delivers it.
struct MemberModel {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QDate> date_of_birth;
    std::optional<SubscriptionMiniModel> subscription;

    // Absent keys give empty fields; a value of another kind throws ModelReadError naming `source`.
    static MemberModel fromJson(const ValueMap& json, const QString& source = QStringLiteral("member"));
    ValueMap toJson() const;  // date_of_birth as yyyy-MM-dd
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const MemberModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::MemberModel> {
    std::size_t operator()(const palvo::MemberModel& m) const noexcept { return m.hash(); }
};
