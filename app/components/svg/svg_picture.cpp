/*
 * Draws SVG files into pixmaps and keeps the results in Qt's global pixmap cache. renderSvg()
 * looks there first and calls drawSvg() on a miss; SvgPicture calls renderSvg() on each paint with
 * its own size and the screen's current pixel ratio, so moving to another screen gives a freshly
 * rendered picture.
 */
#include "app/components/svg/svg_picture.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include "app/core/theme/palvo_icon_path.h"

namespace palvo {

namespace {

QPixmap drawSvg(const QString& assetPath, QSize size, std::optional<QColor> tint, qreal devicePixelRatio) {
    // The pixmap is allocated in device pixels but painted in logical ones: 20x20 at a ratio of 2
    // gives 40x40 pixels, still addressed as 20x20 below.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(palvoIconPath(assetPath));
    if (!renderer.isValid()) return pixmap;

    QSizeF drawn = renderer.defaultSize();
    // Fits the picture inside the box and centres it: a 24x12 drawing in a 20x20 box becomes
    // 20x10, placed 5 down from the top.
    drawn.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    if (tint) {
        // SourceIn keeps the alpha already drawn and replaces the colour, so the fill tints just
        // the shape and leaves the rest transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), *tint);
    }
    return pixmap;
}

}  // namespace

QPixmap renderSvg(const QString& assetPath, QSize size, std::optional<QColor> tint, qreal devicePixelRatio) {
    // Icons are drawn on every paint: each asset, size and tint is parsed and rendered once.
    const QString key = QStringLiteral("svg|%1|%2x%3|%4|%5")
                            .arg(assetPath)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint ? tint->name(QColor::HexArgb) : QString())
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = drawSvg(assetPath, size, tint, devicePixelRatio);
    // A blank result is cached too, so an unreadable file isn't tried again while its entry lasts.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

SvgPicture::SvgPicture(const QString& assetPath, QSize size, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), assetPath_(assetPath), tint_(tint) {
    setFixedSize(size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SvgPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, renderSvg(assetPath_, size(), tint_, devicePixelRatioF()));
}

}  // namespace palvo
