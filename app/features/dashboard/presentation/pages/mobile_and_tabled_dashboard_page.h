#pragma once

#include <QWidget>

// Stands in for the dashboard on windows narrower than a desktop.
class MobileAndTabledDashboardPage : public QWidget {
    Q_OBJECT
public:
    explicit MobileAndTabledDashboardPage(QWidget* parent = nullptr);
};
