#pragma once

#include <QWidget>
#include <functional>

namespace palvo {

// One wheel of numbers: the chosen number sits in the middle row, its neighbours fade above and
// below. The mouse wheel, a drag, a click on a neighbour and the Up/Down keys turn it.
class WheelColumn : public QWidget {
    Q_OBJECT
public:
    explicit WheelColumn(QWidget* parent = nullptr);

    // Keeps the value inside the new range.
    void setRange(int minimum, int maximum);
    void setValue(int value);
    int value() const { return value_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // How a number is written ("%1" by default).
    void setFormatter(std::function<QString(int)> format);

    QSize sizeHint() const override;

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowHeight() const;

    int minimum_ = 0;
    int maximum_ = 0;
    int value_ = 0;
    int wheelRemainder_ = 0;
    int pressY_ = 0;
    int dragRows_ = 0;
    bool dragged_ = false;
    std::function<QString(int)> format_;
};

}  // namespace palvo
