#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

namespace palvo {

class FormField;

// A form: every FormField placed inside it (at any depth) is registered under its field name.
// validate() runs each field's validator and shows the messages; values() collects the texts.
class PalvoForm : public QWidget {
    Q_OBJECT
public:
    explicit PalvoForm(QWidget* parent = nullptr);

    // True when every field is valid; every field shows its message either way.
    bool validate();
    QString value(const QString& fieldName) const;
    QMap<QString, QString> values() const;
    FormField* field(const QString& fieldName) const;
};

// A field that a PalvoForm can find, validate and read.
class FormField : public QWidget {
    Q_OBJECT
public:
    FormField(const QString& fieldName, QWidget* parent);

    QString fieldName() const { return fieldName_; }
    virtual QString value() const = 0;
    // Runs the validators, shows their message (or none) and tells whether the value is valid.
    virtual bool validate() = 0;
    virtual QString errorText() const = 0;

private:
    QString fieldName_;
};

}  // namespace palvo
