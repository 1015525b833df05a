#pragma once

#include <QColor>
#include <QWidget>

namespace palvo {

// How much of the bar is filled: current ÷ total, kept within 0..1; empty when current is 0, full
// when only the total is 0.
double progressFraction(int current, int total);

// A bar 10 high with round ends, the filled part in the bar colour on a grey track, and "current/total"
// under it in bold grey 12.
class ProgressIndicatorBarCustom : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int current = 0;
        int total = 0;
        QColor barColor = Qt::white;
        QColor trackColor = QColor::fromRgba(0xFFC5C6D0);
    };
    explicit ProgressIndicatorBarCustom(const Options& options, QWidget* parent = nullptr);
    double fraction() const { return progressFraction(options_.current, options_.total); }
    QString caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Options options_;
};

}  // namespace palvo
