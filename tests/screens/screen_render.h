#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>

#include "app/core/theme/themes.h"
#include "app/localization/app_localizations.h"
#include "platform/registry/service_locator.h"
#include "tests/screens/screen_check.h"
#include "tests/support/test_support.h"

namespace palvo::test {

// Registers the texts of one language (replacing any earlier ones) and themes the application.
inline void useLanguage(const QString& languageCode) {
    static const bool themed = [] {
        Themes::registerFonts();
        Themes::apply(*qobject_cast<QApplication*>(QApplication::instance()));
        return true;
    }();
    (void)themed;
    injector().unregister<AppLocalizations>();
    registerAppLocalizations(QLocale(languageCode));
}

// The window sizes every screen is looked at and checked in: the smallest window the console is made
// for, a small laptop, the console's own start size, a full HD screen.
inline const QList<QSize>& screenSizes() {
    static const QList<QSize> sizes = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};
    return sizes;
}

// The smallest window width a render is checked in. The dashboard's pages start at 1024: below it
// the console shows the narrow-window text in their place.
inline int smallestWidthOf(const QString& name) {
    static const QRegularExpression dashboardPage(QStringLiteral("^(members|payments|sales|invoices|history)_"));
    return dashboardPage.match(name).hasMatch() ? 1024 : 800;
}

// Lets the queued redraws, relayouts and short animations (page slides, fades) finish.
inline void settleScreen() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QDeadlineTimer deadline(350);
    while (!deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Renders whose faults are known and not mended: the reason, or empty. Their faults are printed, not
// failed, so that every other render stays checked; a mended render leaves this list.
inline QString knownFaults(const QString& file) {
    static const QList<QPair<QRegularExpression, QString>> known = {};
    for (const auto& [pattern, reason] : known)
        if (pattern.match(file).hasMatch()) return reason;
    return {};
}

// Sizes the shown `window` to each of screenSizes() in turn; at each, saves what it draws into
// <build>/screens/<name>_<width>_<lang>.png and expects no screen fault (screenFaults). The window's
// content must follow its size (a layout). Returns the picture at 1280 wide.
inline QImage saveScreen(QWidget& window, const QString& name, const QString& languageCode) {
    const QString dir = QDir(buildDir()).filePath(QStringLiteral("screens"));
    QDir().mkpath(dir);
    const QSize before = window.size();
    QImage at1280;
    for (const QSize& size : screenSizes()) {
        if (size.width() < smallestWidthOf(name)) continue;
        window.resize(size);
        settleScreen();
        const QImage image = window.grab().toImage();
        const QString file = QStringLiteral("%1_%2_%3.png").arg(name).arg(size.width()).arg(languageCode);
        EXPECT_TRUE(image.save(QDir(dir).filePath(file))) << file.toStdString();
        const QStringList faults = screenFaults(window);
        if (const QString known = knownFaults(file); !known.isEmpty()) {
            if (!faults.isEmpty())
                std::printf("known faults of %s (%s):\n  %s\n", qPrintable(file), qPrintable(known), qPrintable(faults.join("\n  ")));
        } else {
            EXPECT_TRUE(faults.isEmpty()) << file.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
        }
        if (size.width() == 1280) at1280 = image;
    }
    window.resize(before);
    settleScreen();
    return at1280;
}

// Shows `content` filling a page-coloured window and saves and checks it as saveScreen does; checks
// that the picture is not one flat colour; returns the picture at 1280 wide.
inline QImage renderScreen(QWidget* content, const QString& name, const QString& languageCode) {
    QWidget window;
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window may be smaller than what the content asks for: that is what the check reports.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    content->setParent(&window);
    layout->addWidget(content);
    window.resize(1280, 720);
    window.show();
    const QImage image = saveScreen(window, name, languageCode);
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height() && !varied; y += 2)
        for (int x = 0; x < image.width() && !varied; x += 2) varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << name.toStdString() << " rendered blank";
    return image;
}

}  // namespace palvo::test
