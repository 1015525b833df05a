#pragma once

#include "platform/value/value.h"

#include <QColor>
#include <QWidget>
#include <functional>

// One subscription type of the gym as a card: its title with the period, price, access hours and
// sessions; the border shows whether it is the chosen one.
class SubscriptionCardWidget : public QWidget {
    Q_OBJECT
public:
    SubscriptionCardWidget(const palvo::ValueMap& type, QColor border, std::function<void()> onTap,
                           QWidget* parent = nullptr);
};
