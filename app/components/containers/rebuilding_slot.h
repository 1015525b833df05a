#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace palvo {

// A place whose content is built again whenever an observable that `build` read changes. The scroll
// areas of the content keep their offsets across rebuilds (ScrollOffsets).
class RebuildingSlot : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(QWidget* parent)>;
    explicit RebuildingSlot(Builder build, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    Builder build_;
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
};

}  // namespace palvo
