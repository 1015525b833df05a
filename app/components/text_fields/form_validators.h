#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace palvo {

// A validator gives the message to show under a field, or an empty text when the value is valid.
using FieldValidator = std::function<QString(const QString& value)>;

// The form library's standard checks. Their messages exist in English only.
namespace FormValidators {
FieldValidator required(const QString& message = QStringLiteral("This field cannot be empty."));
FieldValidator email(const QString& message = QStringLiteral("This field requires a valid email address."));
FieldValidator numeric(const QString& message = QStringLiteral("Value must be numeric."));
// The first failing validator's message.
FieldValidator compose(QList<FieldValidator> validators);
}  // namespace FormValidators

}  // namespace palvo
