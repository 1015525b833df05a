#pragma once

// A full disk or a read-only file system as SQLite's own file layer meets it: while a DiskFault lives,
// the system calls of SQLite's unix layer that write, create or remove fail with the kernel's error
// (ENOSPC or EROFS), so every path above them runs as on a real machine in that state. Tests run as
// root, for whom file modes stop nothing, and cannot mount a small or read-only file system.

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <sys/types.h>
#include <unistd.h>

namespace palvo::test {

class DiskFault {
public:
    enum class Kind { Full, ReadOnly };

    explicit DiskFault(Kind kind) {
        unix_ = sqlite3_vfs_find("unix");
        error() = kind == Kind::Full ? ENOSPC : EROFS;
        override("write", reinterpret_cast<sqlite3_syscall_ptr>(&failWrite));
        override("pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&failPwrite));
        override("pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&failPwrite64));
        override("fallocate", reinterpret_cast<sqlite3_syscall_ptr>(&failFallocate));
        if (kind == Kind::ReadOnly) {
            realOpen() = unix_->xGetSystemCall(unix_, "open");
            realAccess() = unix_->xGetSystemCall(unix_, "access");
            override("open", reinterpret_cast<sqlite3_syscall_ptr>(&openForReading));
            override("access", reinterpret_cast<sqlite3_syscall_ptr>(&accessForReading));
            override("unlink", reinterpret_cast<sqlite3_syscall_ptr>(&failUnlink));
            override("ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(&failFtruncate));
        }
    }
    ~DiskFault() {
        // A null restores SQLite's own call.
        for (const char* name : {"write", "pwrite", "pwrite64", "fallocate", "open", "access", "unlink", "ftruncate"})
            unix_->xSetSystemCall(unix_, name, nullptr);
    }
    DiskFault(const DiskFault&) = delete;
    DiskFault& operator=(const DiskFault&) = delete;

private:
    void override(const char* name, sqlite3_syscall_ptr call) { unix_->xSetSystemCall(unix_, name, call); }
    static int& error() {
        static int value = 0;
        return value;
    }
    static sqlite3_syscall_ptr& realOpen() {
        static sqlite3_syscall_ptr call = nullptr;
        return call;
    }
    static sqlite3_syscall_ptr& realAccess() {
        static sqlite3_syscall_ptr call = nullptr;
        return call;
    }
    static ssize_t failWrite(int, const void*, size_t) { return errno = error(), -1; }
    static ssize_t failPwrite(int, const void*, size_t, off_t) { return errno = error(), -1; }
    static ssize_t failPwrite64(int, const void*, size_t, off64_t) { return errno = error(), -1; }
    static int failFallocate(int, int, off_t, off_t) { return errno = error(), -1; }
    static int failUnlink(const char*) { return errno = EROFS, -1; }
    static int failFtruncate(int, off_t) { return errno = EROFS, -1; }
    // A read-only file system opens files for reading only, and creates none.
    static int openForReading(const char* path, int flags, int mode) {
        if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT)) return errno = EROFS, -1;
        return reinterpret_cast<int (*)(const char*, int, int)>(realOpen())(path, flags, mode);
    }
    static int accessForReading(const char* path, int mode) {
        if (mode & W_OK) return errno = EROFS, -1;
        return reinterpret_cast<int (*)(const char*, int)>(realAccess())(path, mode);
    }

    sqlite3_vfs* unix_ = nullptr;
};

}  // namespace palvo::test
