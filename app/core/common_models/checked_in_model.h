#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QString>
#include <optional>

namespace palvo {

// One access entry, gyms/<gym>/check_in/<day id>/gym_access_entries/<entry id>.
struct CheckedInModel {
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> time_in;   // HH:mm
    std::optional<QString> time_out;  // HH:mm; empty while the member is inside
    std::optional<QString> image_path;
    std::optional<QString> time_in_access_level_two;
    std::optional<QString> time_out_access_level_two;
    std::optional<QString> access_level_two_title;
    std::optional<QString> access_level_two_description;
    std::optional<DateTime> dateUpdated;
    std::optional<QString> gymAccessUid;

    // Reads the nine text keys (each must exist and hold text or null); dateUpdated and gymAccessUid
    // stay empty. Throws ModelReadError.
    static CheckedInModel fromQueryDocument(const ValueMap& data, const QString& documentPath);
    ValueMap toJson() const;  // all 11 keys, dateUpdated as a timestamp
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const CheckedInModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::CheckedInModel> {
    std::size_t operator()(const palvo::CheckedInModel& m) const noexcept { return m.hash(); }
};
