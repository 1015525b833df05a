/*
 * Serves the texts of editable profile fields from two key-to-text lists and opens the dialog that
 * edits one field. Both lists are filled in the constructor and go through one lookup, so labels
 * and hints are found by the same rules. The dialog method is a coroutine, so its caller can await
 * the end of the edit.
 */
#include "app/core/common_controllers/change_data_controller.h"

#include "app/components/dialogs/change_data_modals_profile/alert_dialog_profile.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/localization/app_localizations.h"
#include "platform/navigation/overlay.h"

namespace palvo {

ChangeDataController& ChangeDataController::instance() {
    static ChangeDataController controller;
    return controller;
}

ChangeDataController::ChangeDataController() {
    const AppLocalizations& texts = appLocalizations();
    const QString dateHint = QStringLiteral("zz/ll/yyyy");
    labels_ = {{"phone_number", texts.phone_no()},
               {"name", texts.name()},
               {"city", texts.city()},
               {"date_of_birth", texts.dob()},
               {"job_description", texts.job()}};
    // "payment" has a hint but no label, so `searchCurrentLabel("payment")` gives the empty text.
    hints_ = {{"phone_number", QStringLiteral("7xx-yyy-zzz")},
              {"name", texts.name()},
              {"city", texts.city()},
              {"date_of_birth", dateHint},
              {"job_description", texts.job()},
              {"payment", dateHint}};
}

QString ChangeDataController::search(const QList<QPair<QString, QString>>& entries, const QString& key) {
    QString found;
    // The scan runs to the end, so a key listed twice would give its last text; an unknown key
    // leaves `found` null.
    for (const auto& [entryKey, text] : entries) {
        if (entryKey == key) found = text;
    }
    return found;
}

QString ChangeDataController::searchCurrentLabel(const QString& key) const { return search(labels_, key); }
QString ChangeDataController::searchCurrentHint(const QString& key) const { return search(hints_, key); }

// The strings come by value because a coroutine keeps its own copies across the suspension;
// `context` is a bare pointer and is used only before it.
QCoro::Task<void> ChangeDataController::showAlertModal(QString origin, QWidget* context, QString key,
                                                       std::optional<QString> initialText, bool isTriggerFromAdminsMembers,
                                                       QString title, std::optional<QString> uid) {
    Overlay* overlay = overlayFor(context);
    // Without an overlay the task completes at once and no dialog is built.
    if (!overlay) co_return;
    auto* dialog = new AlertDialogProfile({.title = title,
                                                  .fieldKey = key,
                                                  .origin = origin,
                                                  .uid = uid,
                                                  .isTriggerFromAdminsMembers = isTriggerFromAdminsMembers,
                                                  .initialValue = initialText});
    const OverlayHandle handle = overlay->showDialog(dialog);
    // The handle exists only once the dialog is shown, so it is handed over afterwards.
    dialog->setHandle(handle);
    co_await handle.untilClosed();
}

}  // namespace palvo
