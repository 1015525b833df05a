#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>

namespace palvo {

// The SVG asset at `assetPath` ("assets/general_icons/bin.svg") drawn into `size`, keeping its
// aspect ratio, tinted in one colour when `tint` is given. An unreadable file gives a blank pixmap.
QPixmap renderSvg(const QString& assetPath, QSize size, std::optional<QColor> tint = std::nullopt,
                  qreal devicePixelRatio = 1.0);

// An SVG asset shown at a fixed size.
class SvgPicture : public QWidget {
    Q_OBJECT
public:
    SvgPicture(const QString& assetPath, QSize size, std::optional<QColor> tint = std::nullopt,
               QWidget* parent = nullptr);

    QString assetPath() const { return assetPath_; }
    std::optional<QColor> tint() const { return tint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString assetPath_;
    std::optional<QColor> tint_;
};

}  // namespace palvo
