#pragma once

#include <QWidget>

// Stands in for today's check-ins when the administrator's rights block that view.
class DisabledCheckInPage : public QWidget {
    Q_OBJECT
public:
    explicit DisabledCheckInPage(QWidget* parent = nullptr);
};
