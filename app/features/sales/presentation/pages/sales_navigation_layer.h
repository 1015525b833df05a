#pragma once

#include <QWidget>

// The Sales page of the dashboard. Its controller is created with it and removed with it.
class SalesNavigationLayer : public QWidget {
    Q_OBJECT
public:
    explicit SalesNavigationLayer(QWidget* parent = nullptr);
};
