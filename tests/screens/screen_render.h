#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/core/theme/themes.h"
#include "app/localization/app_localizations.h"
#include "platform/registry/service_locator.h"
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

// Saves what the shown `window` draws now (after the queued redraws) into <build>/screens/<name>_<lang>.png.
inline QImage saveScreen(QWidget& window, const QString& name, const QString& languageCode) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QImage image = window.grab().toImage();
    const QString dir = QDir(buildDir()).filePath(QStringLiteral("screens"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + "_" + languageCode + ".png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return image;
}

// Renders `content` on a page-coloured window of `size` into <build>/screens/<name>_<lang>.png,
// checks the file was written and that the picture is not one flat colour; returns the image.
inline QImage renderScreen(QWidget* content, const QString& name, const QString& languageCode, QSize size = {800, 600}) {
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(size);
    content->setParent(&window);
    content->setGeometry(QRect(QPoint(0, 0), size));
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
