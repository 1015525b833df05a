#include "app/core/common_datasources/launch_web/web_launcher.h"

#include "platform/url_launcher/url_launcher.h"

#include <QUrl>

namespace palvo {

WebLauncher& WebLauncher::instance() {
    static WebLauncher launcher;
    return launcher;
}

QCoro::Task<void> WebLauncher::launchWebPageWithUrl(QString address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The addresses come from a downloaded configuration file too: nothing but a web page may open.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        throw FormatError("not a web address: " + address.toStdString());
    }
    url_launcher::openUrl(url);
    co_return;
}

}  // namespace palvo
