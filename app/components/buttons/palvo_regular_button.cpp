/*
 * Builds a button of fixed size, centred within the margins from the options, and passes its
 * clicks to the caller's callback. Background and radius come from the shared button style, the
 * text colour from the palette and the font from the body text theme.
 */
#include "app/components/buttons/palvo_regular_button.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/palvo_shadows.h"
#include "app/core/theme/palvo_styles.h"
#include "app/core/theme/themes.h"

namespace palvo {

PalvoRegularButton::PalvoRegularButton(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(options.left, options.top, options.right, options.bottom);
    button_ = new QPushButton(options.text, this);
    button_->setFixedSize(256, 64);
    button_->setCursor(Qt::PointingHandCursor);
    const ButtonStyle style = PalvoStyles::instance().setButtonStandardStyle();
    // Each arg call fills the lowest marker still open, so the order must stay background, radius,
    // text colour.
    button_->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; color: %3; }")
                               .arg(colors::css(style.background))
                               .arg(style.radius)
                               .arg(colors::css(colors::text)));
    // Starts from the theme's medium body text and replaces its weight and size.
    button_->setFont(Themes::text(ThemeText::bodyMedium).withWeight(500).withSize(18).font);
    button_->setGraphicsEffect(makeShadowEffect(PalvoShadows::STANDARD_SHADOW, button_));
    layout->addWidget(button_, 0, Qt::AlignCenter);
    // Without a callback nothing is connected, and a click has no effect.
    if (options.onPressed) connect(button_, &QPushButton::clicked, this, [f = options.onPressed] { f(); });
}

}  // namespace palvo
