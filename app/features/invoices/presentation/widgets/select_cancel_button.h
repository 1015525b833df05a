#pragma once

#include <QWidget>

class InvoicesController;

// "Select" outside selection mode, "Cancel" in it; cancelling a selection asks first.
class SelectCancelButton : public QWidget {
    Q_OBJECT
public:
    explicit SelectCancelButton(InvoicesController& controller, QWidget* parent = nullptr);
};
