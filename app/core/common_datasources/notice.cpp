#include "app/core/common_datasources/notice.h"

#include "app/components/snack_bar/custom_snack_bar.h"
#include "platform/firestore/firestore_error.h"

#include <exception>

namespace palvo {
namespace {

// A failure notice raised while handling a write whose outcome is unknown says so instead: the write
// may have been saved, and a user told it failed would make it again (a second payment, a second
// check-in).
bool handlingUnknownOutcome() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return false;
    try {
        std::rethrow_exception(current);
    } catch (const FirestoreError& error) {
        return error.code() == FirestoreError::Code::MaybeSaved;
    } catch (...) {
    }
    return false;
}

void show(SnackbarType type, const QString& title, const QString& message) {
    if (type == SnackbarType::error && handlingUnknownOutcome()) {
        const AppLocalizations& texts = appLocalizations();
        CustomSnackBar::instance().generateCustomSnackBar(
            texts.warning(),
            texts.pick(QStringLiteral("The database did not confirm the change in time: it may have been saved. "
                                      "Check before making it again."),
                       QStringLiteral("Baza de date nu a confirmat modificarea la timp: este posibil să fi fost "
                                      "salvată. Verificați înainte de a o face din nou.")),
            SnackbarType::warning);
        return;
    }
    CustomSnackBar::instance().generateCustomSnackBar(title, message, type);
}

}  // namespace

void raiseNotice(SnackbarType type, LocalizedText title, LocalizedText message) {
    try {
        const AppLocalizations& texts = appLocalizations();
        show(type, (texts.*title)(), (texts.*message)());
    } catch (const std::exception&) {
    }
}

void raiseNotice(SnackbarType type, const QString& title, const QString& message) {
    try {
        show(type, title, message);
    } catch (const std::exception&) {
    }
}

}  // namespace palvo
