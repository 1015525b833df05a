#include "app/components/containers/rebuilding_slot.h"

#include "app/components/containers/scroll_offsets.h"
#include "platform/reactive/binding.h"

#include <QVBoxLayout>

namespace palvo {

RebuildingSlot::RebuildingSlot(Builder build, QWidget* parent)
    : QWidget(parent), build_(std::move(build)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    bind(this, [this] {
        // A list redrawn for one changed row keeps where the user had scrolled to.
        const ScrollOffsets offsets = ScrollOffsets::of(content_);
        delete content_;
        content_ = build_(this);
        if (!content_) return;
        layout_->addWidget(content_);
        offsets.restore(content_);
    });
}

}  // namespace palvo
