/*
 * Turns a shadow description into a Qt graphics effect that can be set on a widget.
 */
#include "app/core/theme/palvo_shadows.h"

#include <QGraphicsDropShadowEffect>

namespace palvo {

const BoxShadow PalvoShadows::STANDARD_SHADOW{QColor::fromRgba(0x59000000), 10, 1, {}};

QGraphicsDropShadowEffect* makeShadowEffect(const BoxShadow& shadow, QObject* parent) {
    auto* effect = new QGraphicsDropShadowEffect(parent);
    effect->setColor(shadow.color);
    // For STANDARD_SHADOW this gives 10 + 2 * 1 = 12.
    effect->setBlurRadius(shadow.blurRadius + 2 * shadow.spreadRadius);
    effect->setOffset(shadow.offset);
    return effect;
}

}  // namespace palvo
