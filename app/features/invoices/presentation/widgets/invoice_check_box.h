#pragma once

#include <QWidget>

class InvoicesController;

// The round check box over an invoice's card, shown only while selecting.
class InvoiceCheckBox : public QWidget {
    Q_OBJECT
public:
    InvoiceCheckBox(InvoicesController& controller, int index, bool selected, QWidget* parent = nullptr);
    bool isTicked() const { return selected_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    InvoicesController& controller_;
    int index_;
    bool selected_;
};
