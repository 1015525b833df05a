#pragma once

#include <QWidget>

class QScrollArea;

// The dashboard's left panel: today's date, the live count, the panel buttons and the add-member form.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

private:
    QScrollArea* scroll_;
};
