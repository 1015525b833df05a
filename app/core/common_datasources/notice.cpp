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

void raiseNotice(SnackbarType type, const NoticeText& title, const NoticeText& message) {
    try {
        const AppLocalizations& texts = appLocalizations();
        CustomSnackBar::instance().generateCustomSnackBar(texts.pick(title.en, title.ro), texts.pick(message.en, message.ro), type);
    } catch (const std::exception&) {
    }
}

}  // namespace palvo
