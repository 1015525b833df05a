#include "app/components/containers/rebuilding_slot.h"

#include "platform/reactive/binding.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

namespace palvo {

RebuildingSlot::RebuildingSlot(Builder build, QWidget* parent)
    : QWidget(parent), build_(std::move(build)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    bind(this, [this] {
        // A list redrawn for one changed row keeps where the user had scrolled to.
        const auto* oldArea = qobject_cast<QScrollArea*>(content_.data());
        const int offset = oldArea ? oldArea->verticalScrollBar()->value() : 0;
        delete content_;
        content_ = build_(this);
        if (!content_) return;
        layout_->addWidget(content_);
        if (auto* area = qobject_cast<QScrollArea*>(content_.data()); area && offset > 0) restoreOffset(area->verticalScrollBar(), offset);
    });
}

void RebuildingSlot::restoreOffset(QScrollBar* bar, int offset) {
    bar->setValue(offset);
    if (bar->value() == offset) return;
    // The new content has no height yet: wait for the layout to give the bar its range.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(bar, &QScrollBar::rangeChanged, bar, [bar, offset, connection](int, int maximum) {
        bar->setValue(std::min(offset, maximum));
        if (maximum > 0) disconnect(*connection);
    });
}

}  // namespace palvo
