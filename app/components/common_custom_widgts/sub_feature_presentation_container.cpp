/*
 * Frames a page, or a loading indicator in its place, in a rounded panel with margins around it.
 * The panel's height is either fixed once or set again by a window watcher. A given width acts
 * twice: as the panel's maximum and, through sizeHint, as the width asked of the parent's layout.
 */
#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"

#include <QVBoxLayout>

#include "app/components/containers/decorated_box.h"
#include "app/components/containers/window_size_watcher.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/theme/palvo_colors.h"

namespace palvo {

SubFeaturePresentationContainer::SubFeaturePresentationContainer(const Options& options, QWidget* parent)
    : QWidget(parent), width_(options.width) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(options.left, options.top, options.right, options.bottom);
    panel_ = new DecoratedBox({colors::secondary, std::nullopt, 0, 10, {}}, this);
    if (options.width) panel_->setMaximumWidth(*options.width);
    outer->addWidget(panel_);
    auto* inner = new QVBoxLayout(panel_);
    inner->setContentsMargins(0, 0, 0, 0);
    if (options.loading) {
        inner->addWidget(new LinearProgressIndicatorCustom(0.1, panel_), 0, Qt::AlignCenter);
        // The page is owned from the call on, so one that is not shown must be deleted here; page_
        // stays null.
        delete options.page;
    } else if (options.page) {
        page_ = options.page;
        page_->setParent(panel_);
        inner->addWidget(page_);
    }
    if (options.height) {
        panel_->setFixedHeight(*options.height);
    } else {
        // A window 900 high gives a panel of 760; below 140 the height stops at 0 instead of going
        // negative.
        new WindowSizeWatcher(this, [this](QSize window) { panel_->setFixedHeight(std::max(0, window.height() - 140)); });
    }
}

QSize SubFeaturePresentationContainer::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    if (width_) {
        const QMargins margins = layout()->contentsMargins();
        // The margins lie outside the panel: a width of 400 with the default 22 on each side asks
        // for 444.
        hint.setWidth(margins.left() + *width_ + margins.right());
    }
    return hint;
}

}  // namespace palvo
