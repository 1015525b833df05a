#pragma once

#include <QWidget>

// The Invoices page of the dashboard. Its controller is created with it and removed with it.
class InvoicesNavigationLayer : public QWidget {
    Q_OBJECT
public:
    explicit InvoicesNavigationLayer(QWidget* parent = nullptr);
};
