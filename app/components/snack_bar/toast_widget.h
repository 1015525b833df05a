#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace palvo {

// One notice: 350 wide, rounded, filled with its kind's colour; the icon, then the title above
// the message. A long message wraps, so the box grows in height only.
class ToastWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 350;

    ToastWidget(const QString& title, const QString& message, const QColor& color, const QString& iconPath,
                QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    QColor color() const { return color_; }
    QString iconPath() const { return iconPath_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QString iconPath_;
    QLabel* title_;
    QLabel* message_;
};

}  // namespace palvo
