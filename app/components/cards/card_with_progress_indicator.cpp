/*
 * Builds a card with a title above a progress bar and an icon at the bar's right. One bar colour
 * serves twice: solid for the bar and translucent for the card's fill. The tap action is handed to
 * the DecoratedBox, so the card handles the press itself.
 */
#include "app/components/cards/card_with_progress_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/components/cards/progress_indicator_bar_custom.h"
#include "app/components/containers/decorated_box.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/themes.h"

namespace palvo {

CardWithProgressIndicator::CardWithProgressIndicator(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(options.left, options.top, options.right, options.bottom);
    // A copy is made translucent, 40 % opaque, so that options.barColor reaches the bar below
    // unchanged.
    QColor fill = options.barColor;
    fill.setAlphaF(0.4f);
    // The shadow list is passed explicitly and empty: this card asks for no shadow.
    card_ = new DecoratedBox(PalvoBoxDecorations::instance().standardBoxDecoration(
                                 {.backgroundColor = fill, .borderColor = options.borderColor, .customShadow = std::vector<BoxShadow>{}}),
                             this);
    // Margins of 12 and 10 and the spacing of 8 leave 110 - 30 = 80 for the title and the bar row
    // together.
    card_->setFixedHeight(110);
    card_->setOnTap(options.onTap);
    outer->addWidget(card_);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(16, 12, 16, 10);
    column->setSpacing(8);
    auto* title = new QLabel(options.title, card_);
    applyTextStyle(title, Themes::text(ThemeText::headlineMedium));
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    bar_ = new ProgressIndicatorBarCustom(
        {.current = options.current, .total = options.total, .barColor = options.barColor, .trackColor = options.trackColor}, card_);
    // The stretch gives the bar the width left over by the gap and the icon; both are aligned to
    // the row's bottom.
    row->addWidget(bar_, 1, Qt::AlignBottom);
    row->addSpacing(16);
    row->addWidget(new SvgPicture(options.arrowIconPath, {options.iconSize, options.iconSize}, std::nullopt, card_), 0,
                   Qt::AlignRight | Qt::AlignBottom);
    column->addLayout(row);
}

}  // namespace palvo
