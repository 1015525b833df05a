#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

// One card of the kind chooser: the title at the left, the kind's icon at the right; a click runs
// the action.
class InfoTypeBoxWidget : public QWidget {
    Q_OBJECT
public:
    InfoTypeBoxWidget(const QString& title, const QString& iconPath, std::optional<QColor> tint,
                      std::function<void()> onTap, QWidget* parent = nullptr);

    QString title() const;
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    std::function<void()> onTap_;
};
