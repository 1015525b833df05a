#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

namespace palvo {

// The common look of the alerts: the surface colour with corners of radius 10, then the icon
// (20 × 20), the bold title, the body and, at the bottom right, the actions. The content scrolls
// when the window is too low for it.
class AlertDialogFrame : public QWidget {
    Q_OBJECT
public:
    AlertDialogFrame(const QString& iconPath, std::optional<QColor> iconTint, const QString& title,
                     const QString& body, const QList<QWidget*>& actions, QWidget* parent = nullptr);

    // Closes the dialog that shows this alert.
    void closeDialog();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace palvo
