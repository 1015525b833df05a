#pragma once

#include <QWidget>

class InvoicesController;

// While selecting: how many invoices are selected and the button that downloads them.
class SelectedInvoicesContainer : public QWidget {
    Q_OBJECT
public:
    explicit SelectedInvoicesContainer(InvoicesController& controller, QWidget* parent = nullptr);
};
