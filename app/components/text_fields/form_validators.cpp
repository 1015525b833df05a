/*
 * Builds validators as closures that carry their own message and return it on failure, or an empty
 * text on success. compose() chains several into one that stops at the first message.
 */
#include "app/components/text_fields/form_validators.h"

#include <QRegularExpression>

namespace palvo::FormValidators {

// An empty value passes the format checks: emptiness is required()'s business.
FieldValidator required(const QString& message) {
    return [message](const QString& value) { return value.trimmed().isEmpty() ? message : QString(); };
}

FieldValidator email(const QString& message) {
    // Compiled on the first call and shared by all email validators. The dotted part is optional,
    // so "a@b" passes.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)"
                       R"((?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$)"));
    return [message](const QString& value) {
        return value.isEmpty() || pattern.match(value).hasMatch() ? QString() : message;
    };
}

FieldValidator numeric(const QString& message) {
    return [message](const QString& value) {
        if (value.isEmpty()) return QString();
        bool ok = false;
        // Reads the number in the C locale: "1.5" and "1e3" pass, "1,5" fails. Spaces alone also
        // fail, as they trim to nothing.
        value.trimmed().toDouble(&ok);
        return ok ? QString() : message;
    };
}

FieldValidator compose(QList<FieldValidator> validators) {
    return [validators](const QString& value) {
        // Empty functions in the list are skipped, since calling one would throw.
        for (const auto& validator : validators)
            if (validator)
                if (QString message = validator(value); !message.isEmpty()) return message;
        return QString();
    };
}

}  // namespace palvo::FormValidators
