/*
 * Declares the English implementation of the shared text table. The methods override pure virtual
 * ones in AppLocalizations, so a text added to the base must be declared here as well before this
 * class can be created again. It has no data of its own and is used through a pointer or reference
 * to the base.
 */
#pragma once

#include "app/localization/app_localizations.h"

namespace palvo {

// The English texts.
class AppLocalizationsEn final : public AppLocalizations {
public:
    // The one override the base class itself calls: isRomanian(), and through it pick(), depend on
    // the answer.
    QString languageCode() const override;
    QString add() const override;
    QString name() const override;
    QString phone_no() const override;
    QString city() const override;
    QString dob() const override;
    QString job() const override;
    QString something_went_wrong() const override;
    QString wrong_password_message() const override;
    QString error_text() const override;
    QString success_text() const override;
    QString warning() const override;
    QString great_text() const override;
    QString check_your_email() const override;
    QString account_not_found() const override;
    QString user_not_found() const override;
    QString user_not_existent() const override;
    QString user_already_registered() const override;
    QString user_subscribed_to_gym() const override;
    QString gym_not_found() const override;
    QString remove_more_sessions() const override;
    QString updated_user_sessions() const override;
    QString error_updating_sessions() const override;
    QString day_text() const override;
    QString weeks_text() const override;
    QString month_text() const override;
    QString months_text() const override;
    // These three return templates with one, two and three placeholders, in this order, matching
    // what the branches of SubscriptionsPage::buildDiscountMessageForCard() replace.
    QString classic_discount_message_short() const override;
    QString recurring_discount_standard_message_short() const override;
    QString recurring_discount_with_end_period_message_short() const override;
    QString january() const override;
    QString february() const override;
    QString march() const override;
    QString april() const override;
    QString may() const override;
    QString june() const override;
    QString july() const override;
    QString august() const override;
    QString september() const override;
    QString october() const override;
    QString november() const override;
    QString december() const override;
};

}  // namespace palvo
