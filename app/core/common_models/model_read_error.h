#pragma once

#include <QString>
#include <stdexcept>

namespace palvo {

// A stored document or map that a model reader cannot take: the document does not exist, a key it
// reads is missing, or a value is of another kind. Names the document (or map) and the key, so the
// data sources that catch it can log something useful.
class ModelReadError : public std::runtime_error {
public:
    ModelReadError(const QString& document, const QString& key, const QString& reason)
        : std::runtime_error(QString("%1, key \"%2\": %3").arg(document, key, reason).toStdString()),
          document_(document), key_(key) {}

    const QString& document() const { return document_; }
    const QString& key() const { return key_; }

private:
    QString document_;
    QString key_;
};

}  // namespace palvo
