#pragma once

#include <QList>
#include <QWidget>

// A panel of the given width that stacks its entries with a thin grey divider between them; in a
// narrow window it gives way below that width.
class ButtonsColumnWidget : public QWidget {
    Q_OBJECT
public:
    ButtonsColumnWidget(int width, const QList<QWidget*>& entries, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int width_;
};
