#pragma once

#include "app/components/snack_bar/snackbar_type.h"
#include "app/core/common_datasources/write_outcome.h"
#include "app/localization/app_localizations.h"

namespace palvo {

// Raises a notice with two of the registered localised texts. A notice that cannot be raised (no
// texts registered yet) is left out: a data source's failure path must not fail in turn.
using LocalizedText = QString (AppLocalizations::*)() const;
void raiseNotice(SnackbarType type, LocalizedText title, LocalizedText message);
// The same with texts already chosen (a feature's own texts, picked per language).
void raiseNotice(SnackbarType type, const QString& title, const QString& message);

// The error notice of a failed write, telling what is known of it: one that may have been saved is a
// warning to check before making it again, one that was never sent says that the service cannot be
// reached; one that was not saved says why in the store's words when it gave them (a full disk), else
// in the screen's own texts.
void raiseWriteFailure(const FailedWrite& failed, LocalizedText title, LocalizedText message);
void raiseWriteFailure(const FailedWrite& failed, const QString& title, const QString& message);
// The same for a screen whose notice names what failed ("The post could not be published."), under
// the title "Error": the reason follows, no connection, the store's words or to try again.
void raiseWriteFailure(const FailedWrite& failed, const QString& what);

// The warning's text, in the active language.
QString maybeSavedMessage();

}  // namespace palvo
