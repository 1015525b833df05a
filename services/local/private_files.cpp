/*
 * Keeps the data folder and its files closed to other users. Existing paths go through one
 * narrowing step, which looks at the mode first and changes it just when it is too wide. New ones
 * get their tight mode in the creating call itself, so they are not readable by others even
 * briefly.
 */
#include "services/local/private_files.h"

#include "services/local/service_store.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palvo::services {

namespace {

StoreError failed(const QString& path, const char* what) {
    // Saved first, because building the message may change errno.
    const int error = errno;
    return StoreError(std::string("cannot ") + what + " " + path.toStdString() + ": " + std::strerror(error) +
                          "; nothing was changed.",
                      firestore::writeFaultOfErrno(error));
}

void narrow(const QString& path, mode_t wanted) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        if (errno == ENOENT) return;
        throw failed(path, "inspect");
    }
    // A link could point anywhere; only our own folders and regular files are narrowed.
    if (S_ISLNK(info.st_mode)) return;
    // Only bits beyond `wanted` count: with 0600, a file at 0644 has 0044 left over and is
    // narrowed, while one at 0400 has none and keeps its mode.
    if ((info.st_mode & 0777 & ~wanted) == 0) return;
    if (::chmod(native.constData(), wanted) != 0) throw failed(path, "restrict the mode of");
    qWarning("local deployment: %s was readable by other users (mode %o); narrowed to %o", native.constData(),
             unsigned(info.st_mode & 0777), unsigned(wanted));
}

}  // namespace

void makePrivateFolder(const QString& dir) {
    const QString absolute = QDir(dir).absolutePath();
    if (!QFileInfo(absolute).isDir()) {
        const QString parent = QFileInfo(absolute).absolutePath();
        if (!QDir().mkpath(parent)) throw StoreError("cannot create the data folder " + dir.toStdString());
        // Another process may create the folder after the check above, so EEXIST is accepted and
        // narrow() settles the mode.
        if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0 && errno != EEXIST)
            throw failed(dir, "create the data folder");
    }
    narrow(absolute, 0700);
}

void makePrivateFile(const QString& file) { narrow(file, 0600); }

void makePrivateFiles(const QString& dir) {
    for (const QFileInfo& entry : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        makePrivateFile(entry.filePath());
}

bool createPrivateFile(const QString& file) {
    // O_EXCL makes check and creation one step, so only one of several competing processes gets
    // true.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw failed(file, "create");
    }
    ::close(fd);
    return true;
}

}  // namespace palvo::services
