#pragma once

#include <QWidget>
#include <functional>
#include <optional>

namespace palvo {

// A menu entry: the text bold 18, shrunk to fit its width, and optionally an icon tinted white at
// the right end. Left, right and bottom paddings are 12; the top padding is the caller's.
class MenuButtonSection : public QWidget {
    Q_OBJECT
public:
    MenuButtonSection(const QString& text, std::function<void()> onPressed, int iconSize, int topPadding,
                      std::optional<QString> icon = std::nullopt, QWidget* parent = nullptr);

    // The pixel size the text is drawn at in the current width.
    int fittedTextSize() const;
    bool hasIcon() const { return icon_.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

private:
    QRect textRect() const;

    QString text_;
    std::function<void()> onPressed_;
    int iconSize_;
    int topPadding_;
    std::optional<QString> icon_;
};

}  // namespace palvo
