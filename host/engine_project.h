#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace palvo::host {

// What the host tells the UI engine at start: where the application's files lie and the arguments
// for its entry point. The paths are relative to the program's directory unless given absolute.
struct EngineProject {
    std::filesystem::path assetDirectory;
    std::filesystem::path icuDataFile;
    std::filesystem::path applicationLibrary;
    std::string entryPoint;  // empty: the application's default entry point
    std::vector<std::string> entryPointArguments;
};

// The project of the files in `dataDirectory` ("data" beside the program in a normal run).
EngineProject MakeEngineProject(const std::filesystem::path& dataDirectory, std::vector<std::string> arguments);

// `path` resolved against the program's directory, unless it is absolute already.
std::filesystem::path ResolveAgainst(const std::filesystem::path& programDirectory, const std::filesystem::path& path);

}  // namespace palvo::host
