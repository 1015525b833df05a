#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollBar;
class QVBoxLayout;

namespace palvo {

// A place whose content is built again whenever an observable that `build` read changes. Content
// that is a scroll area keeps its scroll offset across rebuilds.
class RebuildingSlot : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(QWidget* parent)>;
    explicit RebuildingSlot(Builder build, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    static void restoreOffset(QScrollBar* bar, int offset);

    Builder build_;
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
};

}  // namespace palvo
