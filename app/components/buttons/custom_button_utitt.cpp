/*
 * Lays out a fixed-height card from the options: texts in a stretching column at the left, an icon
 * at the right. Taps are taken by the card, so the outer margins around it do not react.
 */
#include "app/components/buttons/custom_button_utitt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/components/containers/decorated_box.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"

namespace palvo {

CustomButtonUTITT::CustomButtonUTITT(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(options.left, options.top, options.right, options.fixedBottomGap ? 22 : options.bottom);
    card_ = new DecoratedBox(PalvoBoxDecorations::instance().standardBoxDecoration({.borderColor = options.borderColor}), this);
    card_->setFixedHeight(options.height);
    // Without a width the card follows the layout it is in.
    if (options.width) card_->setFixedWidth(*options.width);
    card_->setOnTap(options.onTap);
    outer->addWidget(card_);

    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(16, 12, 16, 12);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* title = new QLabel(options.title, card_);
    title->setWordWrap(true);
    applyTextStyle(title, options.titleStyle.value_or(TextStyle{palvoFont(700, 20), colors::text}));
    // This stretch and the equal one after the texts centre them vertically in the card.
    column->addStretch(1);
    column->addWidget(title);
    if (options.subtitle) {
        subtitle_ = new QLabel(*options.subtitle, card_);
        subtitle_->setWordWrap(true);
        applyTextStyle(subtitle_, {palvoFont(100, 12), options.subtitleColor});
        column->addWidget(subtitle_);
        // Added inside the stretches, so a gap of 10 lifts the texts by about 5 from the centre.
        // It applies only when there is a subtitle.
        column->addSpacing(options.gapBelowSubtitle);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    // With no path `icon_` stays null and the texts take the full width.
    if (!options.iconAssetPath.isEmpty()) {
        const int size = options.iconSize.value_or(30);
        icon_ = new SvgPicture(options.iconAssetPath, {size, size}, options.iconTint, card_);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
    }
}

}  // namespace palvo
