/*
 * Wraps a QCheckBox in a widget whose margins come from the options and styles it with the theme's
 * colours. Later ticks and unticks go straight from the inner box's toggled signal to the caller's
 * callback.
 */
#include "app/components/buttons/palvo_check_box.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/palvo_icon_path.h"
#include "app/core/theme/text_style.h"

namespace palvo {

PalvoCheckBox::PalvoCheckBox(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(options.left, options.top, options.right, options.bottom);
    checkBox_ = new QCheckBox(options.label, this);
    // Set before the signal is connected, so the starting value does not call onChanged.
    checkBox_->setChecked(options.value);
    checkBox_->setFont(palvoFont(400, 14));
    checkBox_->setCursor(Qt::PointingHandCursor);
    checkBox_->setStyleSheet(
        QStringLiteral("QCheckBox { color: %1; spacing: 10px; }"
                       "QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid %1; border-radius: 3px; "
                       "background: transparent; }"
                       "QCheckBox::indicator:checked { background: %2; border-color: %2; image: url(%3); }")
            .arg(colors::css(colors::text), colors::css(colors::checked),
                 palvoIconPath(QStringLiteral("assets/general_icons/check.svg"))));
    layout->addWidget(checkBox_);
    // The callback is copied into the lambda because options is only a reference and may be gone
    // by the first toggle.
    if (options.onChanged)
        connect(checkBox_, &QCheckBox::toggled, this, [f = options.onChanged](bool checked) { f(checked); });
}

}  // namespace palvo
