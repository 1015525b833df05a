#pragma once

#include <QWidget>

class QLabel;

namespace palvo {

// A card: the title and a text on the first line, a text and an icon on the second.
class SimpleThreeWayDataCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title = {};
        QString topRight = {};
        QString bottomLeft = {};
        QString bottomRightIconPath = {};
        bool isFirst = false;
        bool isLast = false;  // 12 below the last card, 0 otherwise
    };
    explicit SimpleThreeWayDataCard(const Options& options, QWidget* parent = nullptr);
    QLabel* topRight() const { return topRight_; }

private:
    QLabel* topRight_;
};

}  // namespace palvo
