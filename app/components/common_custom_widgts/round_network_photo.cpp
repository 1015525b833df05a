/*
 * Fetches a picture asynchronously and paints it clipped to an ellipse. setAddress starts a
 * detached load under a new generation number; load awaits the loader and stores the result only
 * while that number is still the current one. The status set along the way decides both whether
 * the indicator is visible and what paintEvent draws.
 */
#include "app/components/common_custom_widgts/round_network_photo.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/components/image_network_palvo/palvo_image_cache_manager.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/components/svg/svg_picture.h"
#include "platform/async/async.h"

namespace palvo {
namespace {
constexpr qint64 kMaxPhotoBytes = 10LL * 1024 * 1024;
constexpr int kErrorIcon = 40;
}  // namespace

QCoro::Task<QImage> loadPlainNetworkImage(QString url) {
    const QUrl address(url);
    // An empty address or another scheme gives a null image without a request, which the widget
    // shows as Failed.
    if (url.isEmpty() || !(address.scheme() == "http" || address.scheme() == "https")) co_return QImage();
    const ImageDownload download = co_await downloadImage(address, kMaxPhotoBytes);
    co_return download.status == 200 ? QImage::fromData(download.body) : QImage();
}

QCoro::Task<QImage> loadCachedNetworkImage(QString url) {
    const QString path = co_await PalvoImageCacheManager::instance().getSingleFile(url);
    co_return path.isEmpty() ? QImage() : QImage(path);
}

RoundNetworkPhoto::RoundNetworkPhoto(int side, PhotoLoader loader, QWidget* parent)
    : QWidget(parent), loader_(std::move(loader)) {
    setFixedSize(side, side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    indicator_ = new LinearProgressIndicatorCustom(0.2, this);
    layout->addWidget(indicator_, 0, Qt::AlignCenter);
}

void RoundNetworkPhoto::setAddress(const QString& url) {
    // url_ starts out empty, so without loadedOnce_ a first call with an empty address would
    // return here and stay in Loading. An address that failed is not tried again by setting it
    // once more.
    if (loadedOnce_ && url == url_) return;
    loadedOnce_ = true;
    url_ = url;
    image_ = QImage();
    setStatus(Status::Loading);
    // Raising the number outdates loads still running: if A started as 1 and B as 2, a late A
    // finds 2 and drops its image.
    runDetached(load(url, ++generation_), QStringLiteral("photo"));
}

QCoro::Task<void> RoundNetworkPhoto::load(QString url, quint64 generation) {
    // The widget may be deleted while the loader is awaited, so members may be touched afterwards
    // only once this pointer has been checked. Without a loader the image stays null and the
    // status becomes Failed.
    QPointer<RoundNetworkPhoto> self(this);
    QImage image;
    if (loader_) image = co_await loader_(url);  // (no co_await inside ?: — g++ 12 miscompiles it)
    if (!self || generation != generation_) co_return;  // gone, or a newer address is loading
    image_ = image;
    setStatus(image.isNull() ? Status::Failed : Status::Shown);
}

void RoundNetworkPhoto::setStatus(Status status) {
    status_ = status;
    indicator_->setVisible(status == Status::Loading);
    update();
}

void RoundNetworkPhoto::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (status_ == Status::Failed) {
        const QPoint corner((width() - kErrorIcon) / 2, (height() - kErrorIcon) / 2);
        painter.drawPixmap(corner, renderSvg(QStringLiteral("assets/general_icons/error_image.svg"), {kErrorIcon, kErrorIcon},
                                             std::nullopt, devicePixelRatioF()));
        return;
    }
    if (status_ != Status::Shown) return;
    QPainterPath oval;
    oval.addEllipse(QRectF(rect()));
    painter.setClipPath(oval);
    // Scales the image until it covers the widget and centres the excess: 200 × 100 in a side of
    // 100 stays 200 × 100 and starts at x = (100 - 200) / 2 = -50, losing 50 on each side.
    const QSize covering = image_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - covering.width()) / 2, (height() - covering.height()) / 2), covering);
    painter.drawImage(target, image_);
}

}  // namespace palvo
