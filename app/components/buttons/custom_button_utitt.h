#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/core/theme/text_style.h"

class QLabel;

namespace palvo {

class DecoratedBox;
class SvgPicture;

// A tappable card: the title (wrapping) and an optional subtitle on the left, an icon on the right.
class CustomButtonUTITT : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onTap = nullptr;
        QString iconAssetPath = {};
        QString title = {};
        bool fixedBottomGap = false;  // the gap below is 22 whatever `bottom` says
        std::optional<QString> subtitle = std::nullopt;
        QColor subtitleColor = QColor::fromRgba(0xFFC5C6D0);
        std::optional<QColor> iconTint = std::nullopt;
        int top = 0, left = 0, right = 0, bottom = 0;
        std::optional<TextStyle> titleStyle = std::nullopt;  // none: bold 20
        int height = 100;
        std::optional<int> width = std::nullopt;
        std::optional<int> iconSize = std::nullopt;
        std::optional<QColor> borderColor = std::nullopt;
        int gapBelowSubtitle = 0;
    };
    explicit CustomButtonUTITT(const Options& options, QWidget* parent = nullptr);

    DecoratedBox* card() const { return card_; }
    QLabel* subtitle() const { return subtitle_; }  // null when none was given
    SvgPicture* icon() const { return icon_; }      // null when the path is empty

private:
    DecoratedBox* card_;
    QLabel* subtitle_ = nullptr;
    SvgPicture* icon_ = nullptr;
};

}  // namespace palvo
