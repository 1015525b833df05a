#include "app/core/common_datasources/notice.h"

#include "app/components/snack_bar/custom_snack_bar.h"

#include <exception>

namespace palvo {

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

}  // namespace palvo
