/*
 * Checks which URLs openUrl passes on and that it returns the opener's result. The opener is
 * shared state, so the test replaces it with fakes and resets it at the end.
 */
#include <gtest/gtest.h>

#include "platform/url_launcher/url_launcher.h"

using namespace palvo;

TEST(UrlLauncher, OpensOnlyHttpHttpsAndMailto) {
    QList<QUrl> opened;
    url_launcher::setOpener([&](const QUrl& url) { opened << url; return true; });
    struct Case {
        QString url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://palvo.example/privacy", true},
        {"http://palvo.example", true},
        {"HTTPS://palvo.example", true},
        {"mailto:office@palvo.example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://palvo.example", false},
        {"https://", false},
        {"mailto:", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(url_launcher::openUrl(QUrl(c.url)), c.allowed) << c.url.toStdString();
    // Four rows are allowed, so refused URLs did not reach the opener.
    EXPECT_EQ(opened.size(), 4);
    url_launcher::setOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(url_launcher::openUrl(QUrl("https://palvo.example")));  // the opener's failure is reported
    url_launcher::setOpener(nullptr);
}
