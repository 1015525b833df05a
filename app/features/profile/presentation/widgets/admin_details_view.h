#pragma once

#include <QWidget>

class QVBoxLayout;

// The administrator's details as rows (name, city, date of birth, phone number), each only when it
// has a value; name and city can be edited. Redraws whenever the administrator is read again.
class AdminDetailsView : public QWidget {
    Q_OBJECT
public:
    explicit AdminDetailsView(QWidget* parent = nullptr);

private:
    void redraw();

    QVBoxLayout* rows_;
};
