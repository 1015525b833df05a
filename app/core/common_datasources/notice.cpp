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

void raiseNotice(SnackbarType type, LocalizedText title, const QString& messageEn, const QString& messageRo) {
    try {
        const AppLocalizations& texts = appLocalizations();
        CustomSnackBar::instance().generateCustomSnackBar((texts.*title)(), texts.pick(messageEn, messageRo), type);
    } catch (const std::exception&) {
    }
}

}  // namespace palvo
