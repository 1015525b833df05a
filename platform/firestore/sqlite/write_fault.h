#pragma once

// Why a store kept in SQLite could not write: a full disk, a file or folder that cannot be written and
// another program that keeps the file locked are the machine's state, not a fault of the request or of
// the file, and the user can mend them.
// Every SQLite store of the console tells them apart and words them through these.

#include <QString>

struct sqlite3;

namespace palvo::firestore {

enum class WriteFault { Other, DiskFull, ReadOnly, Locked };

// The fault behind a failed SQLite call on `db` (may be null) that returned `rc`.
WriteFault writeFaultOf(sqlite3* db, int rc);
// The fault behind a failed system call's error number.
WriteFault writeFaultOfErrno(int error);
// "\"<file>\" cannot be written: ..., nothing was changed", with what to do; empty for Other.
QString writeFaultMessage(const QString& file, WriteFault fault);

}  // namespace palvo::firestore
