#include "app/components/containers/rebuilding_slot.h"

#include "platform/reactive/binding.h"

#include <QVBoxLayout>

namespace palvo {

RebuildingSlot::RebuildingSlot(Builder build, QWidget* parent)
    : QWidget(parent), build_(std::move(build)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    bind(this, [this] {
        delete content_;
        content_ = build_(this);
        if (content_) layout_->addWidget(content_);
    });
}

}  // namespace palvo
