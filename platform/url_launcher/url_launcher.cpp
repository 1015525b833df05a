/*
 * Checks a URL against the allowed schemes before passing it to the replacement opener, if one is
 * set, or else to the desktop.
 */
#include "platform/url_launcher/url_launcher.h"

#include <QDesktopServices>

namespace palvo::url_launcher {

namespace {
Opener& opener() {
    static Opener instance;
    return instance;
}
}  // namespace

bool isAllowed(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    // A mailto URL has no host; its recipient is the path, so "mailto:?subject=x" is refused.
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openUrl(const QUrl& url) {
    if (!isAllowed(url)) return false;
    if (auto& o = opener()) return o(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(Opener o) { opener() = std::move(o); }

}  // namespace palvo::url_launcher
