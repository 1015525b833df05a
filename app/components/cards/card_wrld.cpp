/*
 * Builds a rail card in one pass: a decorated box inside outer margins, then a column that takes
 * the entries in order. The entries are read here and not kept, so a changed list needs a new
 * card. Taps on the box go to the card's callback, while a row gets its own callback for its
 * label.
 */
#include "app/components/cards/card_wrld.h"

#include <QVBoxLayout>

#include "app/components/cards/card_ribbon_widget.h"
#include "app/components/cards/content_rail_row.h"
#include "app/components/containers/decorated_box.h"

namespace palvo {

CardWRLD::CardWRLD(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(options.left, 12, options.right, options.isLast ? 90 : 25);
    card_ = new DecoratedBox(PalvoBoxDecorations::instance().standardBoxDecoration({.borderColor = options.borderColor}), this);
    card_->setOnTap(options.onTap);
    outer->addWidget(card_);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Visibility is checked before the kind of entry. A ribbon takes just the value and the icon
    // path, so its name, weights and label tap have no effect.
    for (const CardEntryWRLD& entry : options.entries) {
        if (!entry.visible) continue;
        if (entry.ribbon) {
            column->addWidget(new CardRibbonWidget(entry.value.value_or(QString()), entry.iconPath.value_or(QString()), card_));
            continue;
        }
        column->addWidget(new ContentRailRow({.label = entry.entryName,
                                              .value = entry.value.value_or(QString()),
                                              .iconPath = entry.iconPath.value_or(QString()),
                                              .valueWeight = entry.valueWeight,
                                              .labelWeight = 100,
                                              .reverse = entry.reverse,
                                              .highlight = entry.highlight,
                                              .onLabelTap = entry.onLabelTap},
                                             card_));
    }
    // With no entry visible the column has neither items nor margins to give the box a height; 24
    // keeps an empty card from collapsing.
    if (column->isEmpty()) card_->setMinimumHeight(24);
}

}  // namespace palvo
