#pragma once

#include <QWidget>

class SalesController;

// The card or cash list of the month shown, with the day filter.
class ListOfSoldSubscriptionsView : public QWidget {
    Q_OBJECT
public:
    explicit ListOfSoldSubscriptionsView(SalesController& controller, QWidget* parent = nullptr);
};
