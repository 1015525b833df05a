#pragma once

#include "platform/value/value.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace palvo {

// One entry of an administrator's "gym_subscriptions": the gym and the rights flags that block parts
// of the console in it. An absent flag is empty; each screen decides what an empty flag means.
struct GymAdminEntryModel {
    std::optional<std::int64_t> code;
    std::optional<QString> name;
    std::optional<QString> gymImagePath;
    std::optional<bool> blockCheckInView;
    std::optional<bool> blockPostNews;
    std::optional<bool> blockPostDetailsAndSubscriptions;
    std::optional<bool> blockAccessMembersList;
    std::optional<bool> blockAddMember;
    std::optional<bool> blockStatistics;
    std::optional<bool> blockSendEmail;
    std::optional<bool> blockSales;
    std::optional<bool> blockSessionAdjustment;

    // Absent keys give empty fields; "code" takes the integer part of any number; a value of another
    // kind throws ModelReadError naming `source`.
    static GymAdminEntryModel fromJson(const ValueMap& json, const QString& source = QStringLiteral("gym entry"));
    ValueMap toJson() const;
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const GymAdminEntryModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::GymAdminEntryModel> {
    std::size_t operator()(const palvo::GymAdminEntryModel& m) const noexcept { return m.hash(); }
};
