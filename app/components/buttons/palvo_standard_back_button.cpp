/*
 * Provides the back action and the arrow button that triggers it. A press runs the caller's action
 * if one was given; otherwise navigateBack tries the overlay first and turns to the page navigator
 * only when there is nothing to close there.
 */
#include "app/components/buttons/palvo_standard_back_button.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "platform/navigation/navigator.h"
#include "platform/navigation/overlay.h"

namespace palvo {

void navigateBack(QWidget* from) {
    if (Overlay* overlay = Overlay::root()) {
        // The entry holding the pressed widget comes first, even if another one lies on top. A
        // widget on a page is in no entry, so the top modal is closed instead, and the page below
        // stays.
        if (overlay->closeContaining(from)) return;
        if (OverlayEntry* top = overlay->topModal()) {
            top->close();
            return;
        }
    }
    if (Navigator* navigator = Navigator::root()) navigator->pop();
}

PalvoStandardBackButton::PalvoStandardBackButton(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(options.left, options.top, options.right, options.bottom);
    row->setSpacing(8);
    arrow_ = new QToolButton(this);
    arrow_->setIcon(QIcon(renderSvg(QStringLiteral("assets/general_icons/back_arrow.svg"), {25, 25}, colors::text, 2.0)));
    arrow_->setIconSize({25, 25});
    arrow_->setAutoRaise(true);
    arrow_->setCursor(Qt::PointingHandCursor);
    arrow_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 8px; border-radius: 20px; }"
                                         "QToolButton:hover { background: #1fffffff; }"));
    row->addWidget(arrow_, 0, Qt::AlignLeft | Qt::AlignTop);
    // Adding it to the row makes this widget its parent, so it is deleted together with the back
    // button.
    if (options.trailing) row->addWidget(options.trailing, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(arrow_, &QToolButton::clicked, this, [this, f = options.onPressed] {
        if (f)
            f();
        else
            navigateBack(this);
    });
}

}  // namespace palvo
