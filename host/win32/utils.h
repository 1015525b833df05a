#pragma once

#include <string>
#include <vector>

namespace palvo::host {

// Opens a console of the process's own and routes standard output and standard error to it, for a
// program started without a console under a debugger.
void AttachDebugConsole();

// The arguments of `commandLine` split by Windows' command-line rules, without the first item (the
// program path), each in UTF-8 (an argument that is not valid UTF-16 becomes the empty text). An empty
// list when the line cannot be split.
std::vector<std::string> SplitCommandLineArgs(const wchar_t* commandLine);

// SplitCommandLineArgs of this process's command line.
std::vector<std::string> GetCommandLineArgs();

}  // namespace palvo::host
