#pragma once

#include <QUrl>
#include <functional>

namespace palvo::url_launcher {

// Whether the URL may be opened: http, https or mailto, and otherwise valid.
bool isAllowed(const QUrl& url);
// Opens the URL in the browser (mail client for mailto); false when not allowed or it failed.
bool openUrl(const QUrl& url);

// Replaces QDesktopServices::openUrl (tests); null restores it.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener);

}  // namespace palvo::url_launcher
