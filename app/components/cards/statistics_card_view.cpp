/*
 * Wraps a check-in record's content in a decorated box, passing the model and the photo loader
 * straight through, and makes the whole box tappable.
 */
#include "app/components/cards/statistics_card_view.h"

#include <QVBoxLayout>

#include "app/components/containers/decorated_box.h"

namespace palvo {

StatisticsCardView::StatisticsCardView(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(options.left, 12, options.right, 25);
    card_ = new DecoratedBox(PalvoBoxDecorations::instance().standardBoxDecoration(), this);
    // Without a callback the box is left as it was built, with no empty function handed to it.
    if (options.onTap) card_->setOnTap(options.onTap);
    outer->addWidget(card_);
    auto* inner = new QVBoxLayout(card_);
    inner->setContentsMargins(0, 0, 0, 0);
    content_ = new StatisticsCardContentWidget(options.model, options.loader, card_);
    inner->addWidget(content_);
}

}  // namespace palvo
