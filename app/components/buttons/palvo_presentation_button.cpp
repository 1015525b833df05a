/*
 * Lays out a card from its options: a title row with an icon and, unless only the title is wanted,
 * a line with the description and its value. The outer layout gives the margins around the
 * DecoratedBox, and the inner layout sits on that box, which also receives the tap action. The
 * options are read once, here in the constructor.
 */
#include "app/components/buttons/palvo_presentation_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/components/containers/decorated_box.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {

PalvoPresentationButton::PalvoPresentationButton(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(options.left, options.top, options.right, options.bottom);
    card_ = new DecoratedBox(PalvoBoxDecorations::instance().standardBoxDecoration({.borderColor = options.borderColor}), this);
    // Without a height or width the layout decides that dimension.
    if (options.height) card_->setFixedHeight(*options.height);
    if (options.width) card_->setFixedWidth(*options.width);
    card_->setOnTap(options.onTap);
    outer->addWidget(card_);

    auto* column = new QVBoxLayout(card_);
    // The two lines of Red Hat Display (title 20, description 16) need 55 of the 80 that the header cards
    // are high: 14 above and below would cut the title.
    column->setContentsMargins(16, 12, 16, 12);
    auto* first = new QHBoxLayout;
    title_ = new QLabel(options.title, card_);
    title_->setWordWrap(true);
    applyTextStyle(title_, {palvoFont(700, options.titleOnly ? 23 : 20), colors::text});
    // The stretch of 1 gives the title the spare width, which pushes the icon to the right edge.
    first->addWidget(title_, 1);
    first->addWidget(new SvgPicture(options.iconAssetPath, {options.iconSize, options.iconSize}, std::nullopt, card_));
    column->addLayout(first);
    if (!options.titleOnly) {
        description_ = new QLabel(card_);
        description_->setTextFormat(Qt::RichText);
        description_->setWordWrap(true);
        // Both texts are escaped because the label reads rich text: a "<" in the data would
        // otherwise start a tag. The three values go in with one arg call, so a "%3" inside the
        // description stays as it is.
        description_->setText(QStringLiteral("<span style=\"color:%1; font-weight:100\">%2</span> "
                                             "<span style=\"color:#ffffff; font-weight:900\">%3</span>")
                                  .arg(colors::divider.name(), options.description.toHtmlEscaped(),
                                       options.value.toHtmlEscaped()));
        description_->setFont(palvoFont(100, 16));
        column->addWidget(description_);
        column->addSpacing(options.gapBelowDescription);
    }
    // Takes up spare height, so in a tall card the content stays at the top.
    column->addStretch(1);
}

}  // namespace palvo
