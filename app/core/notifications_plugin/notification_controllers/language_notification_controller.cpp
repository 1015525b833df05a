/*
 * Builds each message by joining fixed phrases around the gym name or the date. Both methods test
 * for Romanian, then Hungarian, and otherwise fall through to English, so they need no error
 * result. The texts depend on the arguments alone.
 */
#include "app/core/notifications_plugin/notification_controllers/language_notification_controller.h"

namespace palvo {

LanguageNotificationController& LanguageNotificationController::instance() {
    static LanguageNotificationController controller;
    return controller;
}

QString LanguageNotificationController::enrollUserNotificationMessage(const QString& languageCode,
                                                                      const QString& gymName) const {
    if (languageCode == QLatin1String("ro")) return QStringLiteral("Ați devenit membru ") + gymName + QStringLiteral(".\nÎncepeți să explorați.");
    if (languageCode == QLatin1String("hu")) return QStringLiteral("Ön ") + gymName + QStringLiteral(" taggá vált. Kezdje felfedezni!");
    // Reached for "en" and for unknown codes alike; a further language needs its own test above
    // this point, in both methods.
    return QStringLiteral("You're a member of ") + gymName + QStringLiteral(" now.\nStart exploring your gym.");
}

QString LanguageNotificationController::updatePaymentNotificationMessage(const QString& languageCode,
                                                                         const QString& date) const {
    if (languageCode == QLatin1String("ro"))
        return QStringLiteral("Administratorul sălii va actualizat plata până la data de ") + date;
    // The suffix "-ig." must follow the date without a space, so the date stands inside the
    // sentence: "2024.05.01" ends it as "2024.05.01-ig."
    if (languageCode == QLatin1String("hu"))
        return QStringLiteral("A terem adminisztrátora frissítette a fizetést ") + date + QStringLiteral("-ig.");
    return QStringLiteral("Admin updated the payment for you until ") + date;
}

}  // namespace palvo
