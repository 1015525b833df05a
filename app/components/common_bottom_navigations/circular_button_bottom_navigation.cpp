/*
 * Lays out a strip of fixed height with one button pinned to its bottom-right corner; only the
 * width is left to the parent's layout.
 */
#include "app/components/common_bottom_navigations/circular_button_bottom_navigation.h"

#include <QVBoxLayout>

#include "app/components/buttons/palvo_circular_button.h"

namespace palvo {

CircularButtonBottomNavigation::CircularButtonBottomNavigation(const Options& options, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(options.height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new PalvoCircularButton({.onPressed = options.onPressed, .svgAssetPath = options.iconAssetPath,
                                       .tinted = false, .mini = options.mini},
                                      this);
    // With an alignment set, the layout leaves the button at its own size instead of stretching it
    // over the strip.
    layout->addWidget(button_, 0, Qt::AlignRight | Qt::AlignBottom);
}

}  // namespace palvo
