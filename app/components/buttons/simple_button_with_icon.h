#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace palvo {

// A text (18, given weight) with an SVG (25 x 25) on its right, in a rounded area that turns
// 0xFF7A869A under the pointer.
class SimpleButtonWithIcon : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onTap = nullptr;
        QString text = {};
        QString svgAssetPath = {};
        int fontWeight = 400;
        QColor textColor = Qt::white;
    };
    explicit SimpleButtonWithIcon(const Options& options, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    bool hovered_ = false;
};

}  // namespace palvo
