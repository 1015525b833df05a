/*
 * Puts a label and a value side by side, in either order, and picks their text size from the
 * window's height. A label with a callback gets an event filter, so its mouse events are handled
 * in this row before the label or the card around it sees them.
 */
#include "app/components/cards/content_rail_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "app/components/containers/window_size_watcher.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {

ContentRailRow::ContentRailRow(const Options& options, QWidget* parent)
    : QWidget(parent), onLabelTap_(options.onLabelTap) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    label_ = new QLabel(options.label, this);
    label_->setVisible(!options.label.isEmpty());
    value_ = new QLabel(options.value, this);
    const QColor labelColor = options.highlight ? colors::focusBorder : colors::divider;
    if (onLabelTap_) {
        label_->setCursor(Qt::PointingHandCursor);
        label_->installEventFilter(this);
    }
    // Reversed, the value comes first and may wrap, with the label at the top right; the icon and
    // the highlight colour are not used in this order.
    if (options.reverse) {
        value_->setWordWrap(true);
        row->addWidget(value_, 1, Qt::AlignTop);
        row->addWidget(label_, 0, Qt::AlignTop | Qt::AlignRight);
    } else {
        row->addWidget(label_);
        row->addWidget(value_, 1);
        if (!options.iconPath.isEmpty()) row->addWidget(new SvgPicture(options.iconPath, {20, 20}, std::nullopt, this));
    }
    // The captures are copies, options included, so the callback does not depend on the caller's
    // object outliving the constructor.
    new WindowSizeWatcher(this, [=, this](QSize window) {
        const int size = window.height() >= 850 ? 18 : 16;
        applyTextStyle(label_, {palvoFont(options.labelWeight, size), options.reverse ? colors::divider : labelColor});
        applyTextStyle(value_, {palvoFont(options.valueWeight, size), colors::text});
    });
}

bool ContentRailRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && event->type() == QEvent::MouseButtonRelease && onLabelTap_) {
        // Running a copy keeps the function alive even if the tap replaces or destroys the member.
        const auto tap = onLabelTap_;
        tap();
        return true;  // the label's tap is not the card's tap
    }
    // The press is swallowed as well, or the card beneath could take it as the start of its own
    // tap.
    if (watched == label_ && event->type() == QEvent::MouseButtonPress && onLabelTap_) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace palvo
