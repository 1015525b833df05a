#pragma once

#include <QWidget>

class QVariantAnimation;

namespace palvo {

// The console's one loading animation: three white balls pulsing up and down in turn, drawn at
// `scale` of their natural 400 × 200 and centred in whatever room the widget gets.
class LinearProgressIndicatorCustom : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgressIndicatorCustom(qreal scale, QWidget* parent = nullptr);

    qreal scale() const { return scale_; }
    bool isAnimating() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The animation runs only while the indicator can be seen.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal scale_;
    QVariantAnimation* animation_;
};

}  // namespace palvo
