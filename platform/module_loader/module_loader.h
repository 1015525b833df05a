#pragma once

// Modules that a platform library loads on first use rather than at start: a library that is large to
// bind (libphonenumber, libsecret with GLib's I/O stack) goes behind a module of ours, so a start that
// never needs it never pays for it.

#include <string>

namespace palvo {

// Loads the module file `fileName` from the folder of the library that holds `anchor` (the address
// of a function of the caller's library), for the life of the process, and returns the address of
// its exported `entry`. Throws std::runtime_error naming the file when it is missing, cannot be
// loaded or lacks the entry.
void* moduleEntry(const void* anchor, const std::string& fileName, const char* entry);

}  // namespace palvo
