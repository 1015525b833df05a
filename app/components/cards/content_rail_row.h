#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace palvo {

// A label and value row of a rail card; 18 on windows at least 850 high, 16 below.
class ContentRailRow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label = {};
        QString value = {};
        QString iconPath = {};
        int valueWeight = 100;
        int labelWeight = 100;
        bool reverse = false;
        bool highlight = false;
        std::function<void()> onLabelTap = nullptr;
    };
    explicit ContentRailRow(const Options& options, QWidget* parent = nullptr);
    QLabel* label() const { return label_; }
    QLabel* value() const { return value_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_;
    QLabel* value_;
    std::function<void()> onLabelTap_;
};

}  // namespace palvo
