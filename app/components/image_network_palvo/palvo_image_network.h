#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace palvo {

// A picture at a web address, read through the image cache. The placeholder shows while it loads;
// then the picture fades in over 400 ms while the placeholder fades out. When the address cannot
// be loaded the error component replaces the placeholder.
class PalvoImageNetwork : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString imageUrl;
        QSize size;
        QWidget* placeholder = nullptr;  // taken over
        QWidget* errorWidget = nullptr;  // taken over
        int fadeInMs = 400;
        int fadeOutMs = 400;
        Qt::AspectRatioMode fit = Qt::KeepAspectRatioByExpanding;  // cover
        qreal cornerRadius = 0;
    };

    explicit PalvoImageNetwork(Options options, QWidget* parent = nullptr);

    bool hasPicture() const { return !image_.isNull(); }
    bool showsError() const;
    QSize sizeHint() const override { return options_.size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void arrived(const QString& path);

    Options options_;
    QImage image_;
    QVariantAnimation* fade_;
};

// The network image every screen uses: the cached picture, centred, with an error icon on failure.
class PlatformCachedNetworkImage : public PalvoImageNetwork {
    Q_OBJECT
public:
    PlatformCachedNetworkImage(const QString& imageUrl, QSize size, QWidget* placeholder, qreal cornerRadius = 0,
                               QWidget* parent = nullptr);
};

}  // namespace palvo
