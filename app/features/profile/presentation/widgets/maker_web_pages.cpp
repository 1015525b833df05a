#include "app/features/profile/presentation/widgets/maker_web_pages.h"

#include <QLocale>

#include "platform/settings/deployment_settings.h"

QString makerWebPageAddress(MakerWebPage page, const QString& systemLocaleName) {
    // QLocale maps deprecated language codes (such as "iw") onto their current ones.
    const bool english = QLocale(systemLocaleName).language() == QLocale::English;
    const QString name = page == MakerWebPage::privacy ? QStringLiteral("privacy") : QStringLiteral("services");
    return palvo::DeploymentSettings::instance().webPage(name + (english ? QStringLiteral("En") : QStringLiteral("Ro")));
}
