/*
 * Paints three white balls that bob in a wave. A looping animation supplies a phase from 0 to 1,
 * each change requests a repaint, and painting works out the positions from that phase alone.
 * Showing and hiding the widget starts, pauses and resumes the loop.
 */
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>
#include <numbers>

namespace palvo {

namespace {
// These sizes belong together: three balls of 100 and two gaps of 50 fill the width of 400
// exactly.
constexpr qreal kNaturalWidth = 400;
constexpr qreal kNaturalHeight = 200;
constexpr qreal kBall = 100;
constexpr qreal kGap = 50;
constexpr int kBalls = 3;
constexpr int kPeriodMs = 900;
}  // namespace

LinearProgressIndicatorCustom::LinearProgressIndicatorCustom(qreal scale, QWidget* parent)
    : QWidget(parent), scale_(scale), animation_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(kPeriodMs);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

bool LinearProgressIndicatorCustom::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

void LinearProgressIndicatorCustom::showEvent(QShowEvent*) {
    // After a hide the balls go on from the phase where they paused; the first show starts from 0.
    if (animation_->state() == QAbstractAnimation::Paused) animation_->resume();
    else animation_->start();
}

void LinearProgressIndicatorCustom::hideEvent(QHideEvent*) {
    if (animation_->state() == QAbstractAnimation::Running) animation_->pause();
}

QSize LinearProgressIndicatorCustom::sizeHint() const {
    // Rounded up so a fractional scale does not clip the edge.
    return QSize(qCeil(kNaturalWidth * scale_), qCeil(kNaturalHeight * scale_));
}

void LinearProgressIndicatorCustom::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Translating before scaling keeps the centring offset in widget pixels.
    p.translate((width() - kNaturalWidth * scale_) / 2, (height() - kNaturalHeight * scale_) / 2);
    p.scale(scale_, scale_);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal phase = animation_->currentValue().toReal();
    const qreal travel = kNaturalHeight - kBall;
    for (int i = 0; i < kBalls; ++i) {
        // Each ball runs a third of a period behind the one before it.
        const qreal angle = 2 * std::numbers::pi * (phase - qreal(i) / kBalls);
        // The result stays between 0 (top) and 100 (bottom). At phase 0.25 the first ball has sine
        // 1 and y = 0, while the second has sine -0.5 and y = 75.
        const qreal y = travel / 2 * (1 - std::sin(angle));
        p.drawEllipse(QRectF(i * (kBall + kGap), y, kBall, kBall));
    }
}

}  // namespace palvo
