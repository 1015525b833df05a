/*
 * Shows a picture from a web address in a widget of fixed size. Construction stacks the
 * placeholder and the hidden error component, prepares the fade and then asks the image cache for
 * a file through a coroutine. When a picture arrives, one animation drives both its painted
 * opacity and the placeholder's; otherwise the error component takes the placeholder's place. The
 * picture is painted by this widget itself, so its children lie above it.
 */
#include "app/components/image_network_palvo/palvo_image_network.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "app/components/image_network_palvo/palvo_image_cache_manager.h"
#include "app/components/svg/svg_picture.h"

namespace palvo {

PalvoImageNetwork::PalvoImageNetwork(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), fade_(new QVariantAnimation(this)) {
    setFixedSize(options_.size);
    auto* stack = new QStackedLayout(this);
    // By default a stacked layout shows one child at a time; here visibility is left to the
    // explicit show and hide calls.
    stack->setStackingMode(QStackedLayout::StackAll);
    if (options_.placeholder) stack->addWidget(options_.placeholder);
    if (options_.errorWidget) {
        // The error icon keeps its own size, centred in the picture's place.
        auto* centre = new QWidget(this);
        auto* box = new QVBoxLayout(centre);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(options_.errorWidget, 0, Qt::AlignCenter);
        stack->addWidget(centre);
        options_.errorWidget->hide();
    }
    if (options_.placeholder) options_.placeholder->show();
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setDuration(options_.fadeInMs);
    fade_->setEasingCurve(QEasingCurve::InCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (options_.placeholder) {
            // The effect is attached only in arrived, and the cast gives null when there is none.
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(options_.placeholder->graphicsEffect());
            if (effect) effect->setOpacity(1.0 - v.toReal());
        }
        update();
    });
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        if (options_.placeholder) options_.placeholder->hide();
    });
    // Must stay last: with a cached file the coroutine can run straight through to arrived, which
    // needs the fade and the child widgets set up.
    load();
}

// Tests the widget's own hidden flag, so the answer holds even while the window is not on screen.
bool PalvoImageNetwork::showsError() const { return options_.errorWidget && !options_.errorWidget->isHidden(); }

void PalvoImageNetwork::load() {
    QPointer<PalvoImageNetwork> self = this;
    // Pointer and address are parameters, not captures: a coroutine copies parameters into its
    // frame, while captures would die with this temporary lambda. The QPointer turns null if the
    // widget is destroyed during the wait.
    [](QPointer<PalvoImageNetwork> self, QString url) -> QCoro::Task<void> {
        const QString path = co_await PalvoImageCacheManager::instance().getSingleFile(url);
        if (self) self->arrived(path);
    }(self, options_.imageUrl);
}

void PalvoImageNetwork::arrived(const QString& path) {
    image_ = path.isEmpty() ? QImage() : QImage(path);
    // An empty path and a file that fails to decode are treated alike.
    if (image_.isNull()) {
        if (options_.placeholder) options_.placeholder->hide();
        if (options_.errorWidget) options_.errorWidget->show();
        return;
    }
    if (options_.placeholder) {
        auto* effect = new QGraphicsOpacityEffect(options_.placeholder);
        options_.placeholder->setGraphicsEffect(effect);
    }
    fade_->start();
}

void PalvoImageNetwork::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (options_.cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), options_.cornerRadius, options_.cornerRadius);
        p.setClipPath(clip);
    }
    // Once the fade has stopped, later repaints draw the picture at full strength.
    p.setOpacity(fade_->state() == QAbstractAnimation::Running ? fade_->currentValue().toReal() : 1.0);
    // With the default fit, a 400 × 200 picture in a 100 × 100 widget scales to 200 × 100 and
    // starts at x = -50, so both sides are cropped equally.
    const QSize scaled = image_.size().scaled(size(), options_.fit);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.drawImage(target, image_);
}

// The error icon is created without a parent and handed to the base class, whose layout adopts it.
// Options not named here keep their defaults, including the fade time.
PlatformCachedNetworkImage::PlatformCachedNetworkImage(const QString& imageUrl, QSize size, QWidget* placeholder,
                                                       qreal cornerRadius, QWidget* parent)
    : PalvoImageNetwork({.imageUrl = imageUrl,
                         .size = size,
                         .placeholder = placeholder,
                         .errorWidget = new SvgPicture(QStringLiteral("assets/general_icons/error_image.svg"),
                                                       QSize(24, 24), std::nullopt),
                         .cornerRadius = cornerRadius},
                        parent) {}

}  // namespace palvo
