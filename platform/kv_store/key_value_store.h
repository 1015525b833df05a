#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <QCoroTask>

namespace palvo {

// A small persisted key-value store of texts: one JSON object in a file, rewritten atomically
// (QSaveFile, mode 0600) on every change. A missing file is an empty store; an unreadable or damaged
// one too, after it has been moved aside (kv_store.json.damaged-<time>) with a log line.
class KeyValueStore {
public:
    // The file in the data directory: $PALVO_DATA_DIR/kv_store.json, else the application data
    // location's kv_store.json.
    static QString defaultPath();
    // Loads the file and gives the store.
    static QCoro::Task<std::shared_ptr<KeyValueStore>> open(QString path = defaultPath());

    explicit KeyValueStore(QString path);  // loads at once

    std::optional<QString> getString(const QString& key) const;
    // False when the file could not be written (the value is kept in memory all the same).
    bool setString(const QString& key, const QString& value);
    bool remove(const QString& key);
    QStringList keys() const { return values_.keys(); }
    QString path() const { return path_; }

private:
    bool save() const;

    QString path_;
    QMap<QString, QString> values_;
};

}  // namespace palvo
