#pragma once

#include "app/components/snack_bar/snackbar_type.h"
#include "app/localization/app_localizations.h"

namespace palvo {

// Raises a notice with two of the registered localised texts. A notice that cannot be raised (no
// texts registered yet) is left out: a data source's failure path must not fail in turn.
using LocalizedText = QString (AppLocalizations::*)() const;
void raiseNotice(SnackbarType type, LocalizedText title, LocalizedText message);
// The same with texts already chosen (a feature's own texts, picked per language).
void raiseNotice(SnackbarType type, const QString& title, const QString& message);

}  // namespace palvo
