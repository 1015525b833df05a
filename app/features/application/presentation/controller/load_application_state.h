#pragma once

#include <QString>
#include <optional>

#include "app/core/common_models/config_file/config_file_model.h"
#include "platform/reactive/rx.h"

// The running program as the platform reports it.
struct PackageInfo {
    QString version;
    QString buildNumber;
    bool operator==(const PackageInfo&) const = default;
};

// What the loading screen shows and what the dashboard reads afterwards: the configuration file and
// whether a new version is offered. The update flags are only ever set, never cleared.
struct LoadApplicationState {
    palvo::Rx<bool> isLoading{false};
    palvo::Rx<std::optional<PackageInfo>> packageInfo;
    palvo::Rx<std::optional<palvo::ConfigFileModel>> configFile;
    palvo::Rx<bool> isWindowsUpdate{false};
    palvo::Rx<bool> isMacOSUpdate{false};
};
