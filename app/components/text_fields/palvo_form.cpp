/*
 * Treats the FormField widgets found at any depth below it as one form. Fields are looked up
 * afresh on each call, so ones added or removed later need no registration.
 */
#include "app/components/text_fields/palvo_form.h"

namespace palvo {

PalvoForm::PalvoForm(QWidget* parent) : QWidget(parent) {}

bool PalvoForm::validate() {
    bool valid = true;
    // validate() stands before the && so that it runs for each field, even after an earlier one
    // has failed.
    for (FormField* f : findChildren<FormField*>()) valid = f->validate() && valid;
    return valid;
}

FormField* PalvoForm::field(const QString& fieldName) const {
    for (FormField* f : findChildren<FormField*>())
        if (f->fieldName() == fieldName) return f;
    return nullptr;
}

QString PalvoForm::value(const QString& fieldName) const {
    const FormField* f = field(fieldName);
    return f ? f->value() : QString();
}

QMap<QString, QString> PalvoForm::values() const {
    QMap<QString, QString> result;
    // If two fields share a name, the later one wins here, while field() returns the first.
    for (const FormField* f : findChildren<FormField*>()) result.insert(f->fieldName(), f->value());
    return result;
}

FormField::FormField(const QString& fieldName, QWidget* parent) : QWidget(parent), fieldName_(fieldName) {}

}  // namespace palvo
