#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

namespace palvo {

class DecoratedBox;
class ProgressIndicatorBarCustom;

// A card 110 high filled with the bar colour at 40 %: the title, the progress bar and an arrow icon.
class CardWithProgressIndicator : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title = {};
        int current = 0;
        int total = 0;
        QColor barColor = Qt::white;
        std::function<void()> onTap = nullptr;
        std::optional<QColor> borderColor = std::nullopt;
        QString arrowIconPath = QStringLiteral("assets/members/square_double_arrow_right_light.svg");
        QColor trackColor = QColor::fromRgba(0xFFC5C6D0);
        int iconSize = 30;
        int top = 16, left = 22, right = 22, bottom = 0;
    };
    explicit CardWithProgressIndicator(const Options& options, QWidget* parent = nullptr);
    DecoratedBox* card() const { return card_; }
    ProgressIndicatorBarCustom* bar() const { return bar_; }

private:
    DecoratedBox* card_;
    ProgressIndicatorBarCustom* bar_;
};

}  // namespace palvo
