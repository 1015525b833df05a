#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace palvo {

// A member's profile document, users/<uid>. The model built with no arguments stands for "no
// member". The text form masks the push token.
struct RegularUserModel {
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> user_ID;
    std::optional<DateTime> date_of_birth;
    std::optional<QString> phone_number;
    std::optional<QString> city;
    std::optional<QString> address;
    std::optional<QString> job_description;
    std::optional<QString> deviceToken;
    std::optional<QString> localeCode;
    std::optional<DateTime> date_of_registration;
    std::optional<bool> is_admin;
    std::optional<bool> onboarded;
    std::optional<bool> hasGDPR;
    std::optional<bool> hasPersonalAgreement;
    std::optional<QString> current_gym;
    std::optional<QString> image_source;
    std::optional<QString> imagePath;
    std::optional<QString> partnerEmail;
    std::optional<QString> childName;
    std::optional<QList<ValueMap>> gym_subscriptions;  // each of GymUserEntryModel shape
    std::optional<QList<std::int64_t>> gymIds;         // a stored null gives an empty list

    // Reads all 22 keys; a missing key, a value of another kind, or a registration date that is null
    // or not a date text throws ModelReadError.
    static RegularUserModel fromDocumentSnapshot(const ValueMap& data, const QString& documentPath);
    static RegularUserModel fromQueryDocument(const ValueMap& data, const QString& documentPath) {
        return fromDocumentSnapshot(data, documentPath);
    }
    ValueMap toJson() const;  // dates as ISO-8601 text
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const RegularUserModel&) const = default;
};

// True when email, user_ID and name are each empty or the empty text.
bool isRegularUserNullOrEmpty(const RegularUserModel& user);

}  // namespace palvo

template <>
struct std::hash<palvo::RegularUserModel> {
    std::size_t operator()(const palvo::RegularUserModel& m) const noexcept { return m.hash(); }
};
