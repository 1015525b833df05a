#pragma once

#include <QString>

namespace palvo {

// The texts of the enrolment and payment notifications, chosen by the member's language code:
// exactly "en", "ro" or "hu"; any other code (a region part or capitals included) gives English.
class LanguageNotificationController {
public:
    static LanguageNotificationController& instance();

    QString enrollUserNotificationMessage(const QString& languageCode, const QString& gymName) const;
    QString updatePaymentNotificationMessage(const QString& languageCode, const QString& date) const;

private:
    LanguageNotificationController() = default;
};

}  // namespace palvo
