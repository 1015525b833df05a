/*
 * Builds a flat button with text only, inside margins from the options, and passes its clicks to
 * the caller's callback when there is one.
 */
#include "app/components/buttons/palvo_text_button.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {

PalvoTextButton::PalvoTextButton(const Options& options, QWidget* parent)
    : QWidget(parent), color_(options.color.value_or(colors::text)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(options.left, options.top, options.right, options.bottom);
    button_ = new QPushButton(options.text, this);
    button_->setFlat(true);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setFont(palvoFont(700, 18));
    // Uses the colour already settled in the initialiser list, so textColor reports what is drawn,
    // including the white default.
    button_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 8px; }"
                                          "QPushButton:hover { background: #1fffffff; border-radius: 4px; }")
                               .arg(colors::css(color_)));
    layout->addWidget(button_);
    // The lambda keeps its own copy of the callback, as options may not outlive the constructor.
    if (options.onPressed) connect(button_, &QPushButton::clicked, this, [f = options.onPressed] { f(); });
}

}  // namespace palvo
