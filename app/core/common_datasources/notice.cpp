/*
 * Turns results and failed writes into snack bar notices without letting a standard exception out.
 * The overloads narrow down step by step: localised member pointers are resolved to strings, and a
 * failed write is mapped by its outcome to a type, title and message before raiseNotice shows it.
 * Each level has its own try because looking up the texts can fail before the inner call begins.
 */
#include "app/core/common_datasources/notice.h"

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/core/common_datasources/unreachable.h"

namespace palvo {

QString maybeSavedMessage() {
    return appLocalizations().pick(
        QStringLiteral("The database did not confirm the change in time: it may have been saved. Check before making it again."),
        QStringLiteral("Baza de date nu a confirmat modificarea la timp: este posibil să fi fost salvată. Verificați înainte "
                       "de a o face din nou."));
}

void raiseNotice(SnackbarType type, LocalizedText title, LocalizedText message) {
    try {
        const AppLocalizations& texts = appLocalizations();
        CustomSnackBar::instance().generateCustomSnackBar((texts.*title)(), (texts.*message)(), type);
    } catch (const std::exception&) {
    }
}

void raiseNotice(SnackbarType type, const QString& title, const QString& message) {
    try {
        CustomSnackBar::instance().generateCustomSnackBar(title, message, type);
    } catch (const std::exception&) {
    }
}

void raiseWriteFailure(const FailedWrite& failed, LocalizedText title, LocalizedText message) {
    try {
        const AppLocalizations& texts = appLocalizations();
        raiseWriteFailure(failed, (texts.*title)(), (texts.*message)());
    } catch (const std::exception&) {
    }
}

// The caller's texts are not always used: maybeSaved replaces title and message, notSent keeps
// only the title, and notSaved keeps the message only when the store gave no reason.
void raiseWriteFailure(const FailedWrite& failed, const QString& title, const QString& message) {
    try {
        switch (failed.outcome) {
        case WriteOutcome::maybeSaved:
            raiseNotice(SnackbarType::warning, appLocalizations().warning(), maybeSavedMessage());
            return;
        case WriteOutcome::notSent: raiseNotice(SnackbarType::error, title, serviceUnreachableMessage()); return;
        case WriteOutcome::notSaved:
            raiseNotice(SnackbarType::error, title, failed.reason.isEmpty() ? message : failed.reason);
            return;
        }
    } catch (const std::exception&) {
    }
}

// Passes on a bare outcome, which converts to a FailedWrite with an empty reason. Passing `failed`
// itself would let its reason replace the joined sentence. For notSent, "The post could not be
// published." is followed by the unreachable text, under the error title.
void raiseWriteFailure(const FailedWrite& failed, const QString& what) {
    try {
        const AppLocalizations& texts = appLocalizations();
        // Not shown for maybeSaved, whose fixed warning takes the place of the whole message.
        const QString why = failed.outcome == WriteOutcome::notSent ? serviceUnreachableMessage()
                            : !failed.reason.isEmpty()
                                ? failed.reason
                                : texts.pick(QStringLiteral("Please try again."), QStringLiteral("Te rog încearcă din nou."));
        // The screen's sentence stays with the reason: the shared "not sent" wording would drop it.
        raiseWriteFailure(failed.outcome == WriteOutcome::maybeSaved ? failed.outcome : WriteOutcome::notSaved,
                          texts.error_text(), what + ' ' + why);
    } catch (const std::exception&) {
    }
}

}  // namespace palvo
