#include "app/components/svg/svg_picture.h"

#include <QPainter>
#include <QSvgRenderer>

#include "app/core/theme/palvo_icon_path.h"

namespace palvo {

QPixmap renderSvg(const QString& assetPath, QSize size, std::optional<QColor> tint, qreal devicePixelRatio) {
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(palvoIconPath(assetPath));
    if (!renderer.isValid()) return pixmap;

    QSizeF drawn = renderer.defaultSize();
    drawn.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    if (tint) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), *tint);
    }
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
