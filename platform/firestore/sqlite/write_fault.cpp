#include "platform/firestore/sqlite/write_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>

namespace palvo::firestore {

namespace {

// Whether SQLite's file layer may write the store's file and create files beside it.
bool writable(sqlite3* db, const char* file) {
    sqlite3_vfs* vfs = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs) return true;
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    for (const char* path : {file, folder.constData()}) {
        int ok = 1;
        if (vfs->xAccess(vfs, path, SQLITE_ACCESS_READWRITE, &ok) == SQLITE_OK && !ok) return false;
    }
    return true;
}

}  // namespace

WriteFault writeFaultOfErrno(int error) {
    if (error == ENOSPC || error == EDQUOT) return WriteFault::DiskFull;
    if (error == EROFS || error == EACCES || error == EPERM) return WriteFault::ReadOnly;
    return WriteFault::Other;
}

// SQLite reports a full disk as SQLITE_FULL, or as an I/O error; a read-only file system as an I/O
// error whose system error is not always kept, so the files are asked.
WriteFault writeFaultOf(sqlite3* db, int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:  // after the connection's busy wait
    case SQLITE_LOCKED: return WriteFault::Locked;
    case SQLITE_FULL: return WriteFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM: return WriteFault::ReadOnly;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
        if (!db) break;
        if (const WriteFault fault = writeFaultOfErrno(sqlite3_system_errno(db)); fault != WriteFault::Other) return fault;
        const char* file = sqlite3_db_filename(db, "main");
        if (file && *file && !writable(db, file)) return WriteFault::ReadOnly;
    }
    }
    return WriteFault::Other;
}

QString writeFaultMessage(const QString& file, WriteFault fault) {
    const QString subject = "\"" + QDir::toNativeSeparators(file) + "\" cannot be written: ";
    switch (fault) {
    case WriteFault::DiskFull:
        return subject + "no space is left on the disk; nothing was changed. Free some space, then try again.";
    case WriteFault::ReadOnly:
        return subject + "the file or its folder is read-only; nothing was changed."
                         " Make both writable for this user, or use another data folder (PALVO_DATA_DIR).";
    case WriteFault::Locked:
        return subject + "another program keeps it locked; nothing was changed. Try again in a moment; if it stays"
                         " locked, close the other program that uses this data folder.";
    case WriteFault::Other: break;
    }
    return {};
}

}  // namespace palvo::firestore
