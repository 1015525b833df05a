#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QList>
#include <QString>
#include <optional>

namespace palvo {

// An administrator's profile document, admins/<uid>. The model built with no arguments stands for
// "no administrator". The text form masks the push token.
struct AdminModel {
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> user_ID;
    std::optional<DateTime> date_of_birth;
    std::optional<QString> phone_number;
    std::optional<QString> city;
    std::optional<QString> job_description;
    std::optional<QString> deviceToken;
    std::optional<QString> localeCode;
    std::optional<DateTime> date_of_registration;
    std::optional<bool> is_admin;
    std::optional<bool> onboarded;
    std::optional<bool> is_approved;
    std::optional<bool> isSuperAdmin;
    std::optional<QString> current_gym;
    std::optional<QString> image_source;
    std::optional<QString> imagePath;
    std::optional<QList<ValueMap>> gym_subscriptions;  // each of GymAdminEntryModel shape

    // Reads all 18 keys; a missing key, a value of another kind, or a registration date that is null
    // or not a date text throws ModelReadError.
    static AdminModel fromDocument(const ValueMap& data, const QString& documentPath);
    ValueMap toJson() const;  // dates as ISO-8601 text
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const AdminModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::AdminModel> {
    std::size_t operator()(const palvo::AdminModel& m) const noexcept { return m.hash(); }
};
