#pragma once

#include <QWidget>
#include <functional>

#include "app/core/theme/palvo_box_decorations.h"

namespace palvo {

// A widget that draws a box decoration behind its children (the first shadow as a drop-shadow
// effect) and, when given a tap action, runs it on a click anywhere inside.
class DecoratedBox : public QWidget {
    Q_OBJECT
public:
    explicit DecoratedBox(const BoxDecoration& decoration, QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    const BoxDecoration& decoration() const { return decoration_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    BoxDecoration decoration_;
    std::function<void()> onTap_;
};

}  // namespace palvo
