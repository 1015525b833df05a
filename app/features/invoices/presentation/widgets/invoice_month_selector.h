#pragma once

#include <QWidget>

class InvoicesController;

// The month shown, opening to the list of months with invoices, newest first.
class InvoiceMonthSelector : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceMonthSelector(InvoicesController& controller, QWidget* parent = nullptr);
};
