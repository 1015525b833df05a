#pragma once

#include <QString>

namespace palvo::services {

// The data folder holds password hashes, the token-signing key and the members' data: it is the
// user's alone. A folder or file found with a wider mode is narrowed, with a log line; these throw
// StoreError when that cannot be done.

// Creates the folder (and its parents) with mode 0700, or narrows an existing one to 0700.
void makePrivateFolder(const QString& dir);
// Narrows an existing file to 0600; a missing file is left missing.
void makePrivateFile(const QString& file);
// makePrivateFile for every file directly in the folder.
void makePrivateFiles(const QString& dir);
// Creates an empty file with mode 0600 unless it exists; true when it was created here.
bool createPrivateFile(const QString& file);

}  // namespace palvo::services
