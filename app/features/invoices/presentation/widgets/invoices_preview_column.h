#pragma once

#include <QWidget>

class InvoicesController;

// The day filter and Select/Cancel above the month's (or the day's) invoices, and the selection bar.
class InvoicesPreviewColumn : public QWidget {
    Q_OBJECT
public:
    explicit InvoicesPreviewColumn(InvoicesController& controller, QWidget* parent = nullptr);
};
