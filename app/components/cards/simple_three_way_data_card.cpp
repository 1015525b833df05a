/*
 * Builds a card on a two by two grid, with shortening labels in the left column and a plain label
 * and an optional icon in the right. The title's style is set once, while the two small grey texts
 * are restyled from the window's width.
 */
#include "app/components/cards/simple_three_way_data_card.h"

#include <QGridLayout>
#include <QLabel>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/containers/decorated_box.h"
#include "app/components/containers/window_size_watcher.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/palvo_icon_path.h"
#include "app/core/theme/themes.h"

namespace palvo {

SimpleThreeWayDataCard::SimpleThreeWayDataCard(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    // Each card brings its own 12 above, which already separates it from the one before; just the
    // last needs room below.
    outer->setContentsMargins(22, 12, 22, options.isLast ? 12 : 0);
    auto* card = new DecoratedBox(PalvoBoxDecorations::instance().standardBoxDecoration(), this);
    outer->addWidget(card);

    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setVerticalSpacing(8);
    // A narrow panel shortens the name and the e-mail; the date and the icon keep their size.
    auto* title = new ElidedLabel(1, card);
    title->setText(options.title);
    applyTextStyle(title, Themes::text(ThemeText::bodyMedium));
    topRight_ = new QLabel(options.topRight, card);
    auto* bottomLeft = new ElidedLabel(1, card);
    bottomLeft->setText(options.bottomLeft);
    grid->addWidget(title, 0, 0);
    grid->addWidget(topRight_, 0, 1, Qt::AlignRight);
    grid->addWidget(bottomLeft, 1, 0);
    // All spare width goes to the left column, which keeps the right one against the edge.
    grid->setColumnStretch(0, 1);
    if (!options.bottomRightIconPath.isEmpty()) {
        // A temporary renderer reads the size the SVG itself states. A file that cannot be loaded
        // gives an invalid size, and the icon then gets 24 by 24.
        const QSize own = QSvgRenderer(palvoIconPath(options.bottomRightIconPath)).defaultSize();
        grid->addWidget(new SvgPicture(options.bottomRightIconPath, own.isValid() ? own : QSize(24, 24), std::nullopt, card), 1,
                        1, Qt::AlignRight);
    }
    // From a window width of 400 both texts are 14, below it 12. The title is left out, so its
    // size does not follow the window here.
    new WindowSizeWatcher(this, [this, bottomLeft](QSize window) {
        const TextStyle small{palvoFont(400, window.width() >= 400 ? 14 : 12), colors::divider};
        applyTextStyle(topRight_, small);
        applyTextStyle(bottomLeft, small);
    });
}

}  // namespace palvo
