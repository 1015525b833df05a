/*
 * Paints a box decoration as a widget's background and turns a left click into an optional action.
 */
#include "app/components/containers/decorated_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace palvo {

DecoratedBox::DecoratedBox(const BoxDecoration& decoration, QWidget* parent)
    : QWidget(parent), decoration_(decoration) {
    setAttribute(Qt::WA_TranslucentBackground);
    // A widget can hold only one graphics effect, so further shadows are not turned into effects.
    if (!decoration_.shadows.empty()) setGraphicsEffect(makeShadowEffect(decoration_.shadows.front(), this));
}

void DecoratedBox::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    // An empty function takes the action away again and brings back the arrow cursor.
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DecoratedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBoxDecoration(painter, QRectF(rect()), decoration_);
}

void DecoratedBox::mouseReleaseEvent(QMouseEvent* event) {
    // The release also arrives here when the pointer has left the box after the press; the bounds
    // check lets the user cancel a click that way.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        const auto tap = onTap_;  // the action may delete this box
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace palvo
