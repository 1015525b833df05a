#pragma once

#include <QColor>
#include <QPointF>

#include <QGraphicsDropShadowEffect>

namespace palvo {

struct BoxShadow {
    QColor color;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;
    QPointF offset;
    bool operator==(const BoxShadow&) const = default;
};

struct PalvoShadows {
    // Black at alpha 89, blur 10, spread 1, no offset.
    static const BoxShadow STANDARD_SHADOW;
};

// A drop-shadow effect for a widget. Qt's effect has no spread, so the spread widens the blur.
QGraphicsDropShadowEffect* makeShadowEffect(const BoxShadow& shadow, QObject* parent = nullptr);

}  // namespace palvo
