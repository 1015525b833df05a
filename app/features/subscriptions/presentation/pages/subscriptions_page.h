#pragma once

#include "platform/value/value.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

struct SubscriptionTypeInputs;

// The dashboard's middle panel for the gym's subscription types: one card per type, and the way to
// the editor. Made anew whenever the dashboard redraws the panel; keeps no state of its own.
class SubscriptionsPage : public QWidget {
    Q_OBJECT
public:
    SubscriptionsPage(QList<palvo::ValueMap> subscriptionTypes, QString gymName, QWidget* parent = nullptr);

    // The card's discount text: the with-end-period template when its discount, start and end are
    // all given, else the recurring one when its discount and period are, else the classic one.
    static QString buildDiscountMessageForCard(const std::optional<QString>& classicDiscount,
                                               const std::optional<QString>& classicRecurringPeriod,
                                               const std::optional<QString>& classicRecurringDiscount,
                                               const std::optional<QString>& withEndPeriodDiscount,
                                               const std::optional<QString>& withEndPeriodEnd,
                                               const std::optional<QString>& withEndPeriodStart);
    // "3 months", "1 month": the count and the current language's word for it.
    static QString getMonthTextTranslated(const QString& count);

private:
    static bool _isAddSubscriptionNotBlocked();
    QWidget* card(const palvo::ValueMap& entry, bool isLast, bool canEdit, QWidget* parent);
    void openEditor(bool isEdit, const SubscriptionTypeInputs& inputs);

    QString gymName_;
};
