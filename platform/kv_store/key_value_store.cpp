/*
 * Keeps a map of texts in memory and mirrors it in a JSON file. The constructor reads the file
 * into values_ once; later reads come from the map, while setString() and remove() change the map
 * first and then have save() write all of it. Loading takes the whole file or nothing, and tries
 * to rename a file it rejects.
 */
#include "platform/kv_store/key_value_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace palvo {

QString KeyValueStore::defaultPath() {
    QString dir = qEnvironmentVariable("PALVO_DATA_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("kv_store.json"));
}

QCoro::Task<std::shared_ptr<KeyValueStore>> KeyValueStore::open(QString path) {
    co_return std::make_shared<KeyValueStore>(std::move(path));
}

KeyValueStore::KeyValueStore(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.exists()) return;
    // Zeroed, so that a file that would not open reads as NoError below and the message comes from
    // the file instead.
    QJsonParseError error{};
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    file.close();
    QString problem;
    if (!document.isObject()) {
        problem = error.error != QJsonParseError::NoError ? error.errorString()
                  : file.error() != QFileDevice::NoError  ? file.errorString()
                                                          : QStringLiteral("it does not hold a JSON object");
    } else {
        const auto object = document.object();
        // Stops at the first value that is not a string: {"a": "x", "b": 1} sets problem at b, and
        // the a already taken is cleared below.
        for (auto it = object.begin(); it != object.end() && problem.isEmpty(); ++it) {
            if (it.value().isString()) values_.insert(it.key(), it.value().toString());
            else problem = "the value of \"" + it.key() + "\" is not a text";
        }
        if (problem.isEmpty()) return;
        values_.clear();
    }
    // A file taken only in part would lose the rest at the next write: kept for a look instead.
    const QString aside = path_ + ".damaged-" + QDateTime::currentDateTimeUtc().toString("yyyyMMddTHHmmsszzz");
    const bool moved = QFile::rename(path_, aside);
    qWarning("key-value store: %s cannot be read (%s); %s", qPrintable(path_), qPrintable(problem),
             moved ? qPrintable("moved aside to " + aside) : "it could not be moved aside");
}

std::optional<QString> KeyValueStore::getString(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

bool KeyValueStore::setString(const QString& key, const QString& value) {
    values_.insert(key, value);
    return save();
}

bool KeyValueStore::remove(const QString& key) {
    // A key that is not there counts as removed, with no write.
    if (values_.remove(key) == 0) return true;
    return save();
}

bool KeyValueStore::save() const {
    QJsonObject object;
    for (auto it = values_.begin(); it != values_.end(); ++it) object.insert(it.key(), it.value());
    // The folder may not exist on a first run, and QSaveFile does not create it.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The data folder's files are the user's alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    // The text went to a temporary file: commit() renames it over the old one, or returns false
    // and leaves the old one if a write failed.
    return file.commit();
}

}  // namespace palvo
