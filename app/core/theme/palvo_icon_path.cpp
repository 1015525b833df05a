#include "app/core/theme/palvo_icon_path.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace palvo {
namespace {

// The folder of the library this code is linked into (data/ for app.so).
QString libraryDir() {
    static const QString dir = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&libraryDir), &info) && info.dli_fname)
            return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        return QString();
    }();
    return dir;
}

}  // namespace

QString palvoIconPath(const QString& assetPath) {
    const QString beside = QDir(libraryDir()).filePath(assetPath);
    if (QFileInfo::exists(beside)) return beside;
    const QString source = QDir(QStringLiteral(PALVO_SOURCE_ROOT)).filePath(assetPath);
    if (QFileInfo::exists(source)) return source;
    return beside;
}

}  // namespace palvo
