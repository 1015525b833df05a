#pragma once

#include <QWidget>

class QLabel;

namespace palvo {

// A red strip (0xFFD12026, lower corners rounded 10) with an icon and a white text.
class CardRibbonWidget : public QWidget {
    Q_OBJECT
public:
    CardRibbonWidget(const QString& text, const QString& iconPath, QWidget* parent = nullptr);
    QLabel* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_;
};

}  // namespace palvo
