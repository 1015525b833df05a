#pragma once

#include <QWidget>

// Page 0 of the dashboard: the home panel, the panel chosen by the panel buttons, today's check-ins.
class DashboardPage : public QWidget {
    Q_OBJECT
public:
    explicit DashboardPage(QWidget* parent = nullptr);
};
