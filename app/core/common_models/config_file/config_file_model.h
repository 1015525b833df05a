#pragma once

#include "platform/value/value.h"

#include <QString>

namespace palvo {

// The remote configuration file: which program version the deployment wants installed, and where
// to get it. Every key is required; a file that lacks one is not a configuration file.
struct ConfigFileModel {
    bool isCriticalUpgrade = false;
    bool isAppInMaintenance = false;
    QString targetedVersion;
    QString downloadUpdateUrl;
    bool isWindowsTargeted = false;
    bool isMacOSTargeted = false;

    // Throws ModelReadError naming `source` when a key is missing, null or of another kind.
    static ConfigFileModel fromJson(const ValueMap& json, const QString& source = QStringLiteral("config file"));
    // What the console runs with when the file cannot be had: the running version, no update offered.
    static const ValueMap& defaultJson();
    ValueMap toJson() const;
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const ConfigFileModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::ConfigFileModel> {
    std::size_t operator()(const palvo::ConfigFileModel& m) const noexcept { return m.hash(); }
};
