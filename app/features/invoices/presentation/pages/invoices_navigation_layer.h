#pragma once

#include "platform/reactive/subscription.h"

#include <QWidget>

// The Invoices page of the dashboard. Its controller lives for one visit of the page.
class InvoicesNavigationLayer : public QWidget {
    Q_OBJECT
public:
    explicit InvoicesNavigationLayer(QWidget* parent = nullptr);

private:
    void build();

    QWidget* page_ = nullptr;
    // Each visit starts afresh (a new controller at the current month), as the page stays built in
    // the dashboard's page view between visits.
    palvo::Subscription visits_;
};
