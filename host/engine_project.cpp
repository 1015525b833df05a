/*
 * Lays out the engine's files under one data directory and anchors such paths at the program's
 * directory.
 */
#include "host/engine_project.h"

#include <utility>

namespace palvo::host {

// The entry point stays empty, which makes the Qt window resolve palvo_app_main instead.
EngineProject MakeEngineProject(const std::filesystem::path& dataDirectory, std::vector<std::string> arguments) {
    return EngineProject{
        .assetDirectory = dataDirectory / "assets",
        .icuDataFile = dataDirectory / "icudtl.dat",
        .applicationLibrary = dataDirectory / "app.so",
        .entryPoint = {},
        .entryPointArguments = std::move(arguments),
    };
}

std::filesystem::path ResolveAgainst(const std::filesystem::path& programDirectory, const std::filesystem::path& path) {
    return path.is_absolute() ? path : programDirectory / path;
}

}  // namespace palvo::host
