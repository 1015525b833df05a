/*
 * Builds a round icon button in the lower right corner of its own area and passes clicks to the
 * caller's callback, if there is one.
 */
#include "app/components/buttons/palvo_circular_button.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/palvo_shadows.h"

namespace palvo {

PalvoCircularButton::PalvoCircularButton(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // The right and bottom margins, with the alignment given to addWidget below, hold the button
    // 25 away from those two edges.
    layout->setContentsMargins(0, 0, 25, 25);
    button_ = new QPushButton(this);
    button_->setFixedSize(56, 56);
    button_->setCursor(Qt::PointingHandCursor);
    // The radius must stay half of the fixed size, 56 / 2 = 28, or the button is no longer a
    // circle.
    button_->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 28px; }")
                               .arg(colors::css(colors::secondary)));
    const QSize iconSize(24, 24);
    button_->setIcon(QIcon(renderSvg(options.svgAssetPath, iconSize,
                                     options.tinted ? std::optional<QColor>(colors::text) : std::nullopt, 2.0)));
    button_->setIconSize(iconSize);
    button_->setGraphicsEffect(makeShadowEffect(PalvoShadows::STANDARD_SHADOW, button_));
    layout->addWidget(button_, 0, Qt::AlignRight | Qt::AlignBottom);
    if (options.onPressed) connect(button_, &QPushButton::clicked, this, [f = options.onPressed] { f(); });
}

}  // namespace palvo
