#pragma once

#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/text_editing_controller.h"
#include "app/features/subscriptions/domain/subscription_type_values.h"
#include "app/features/subscriptions/presentation/pages/subscription_type_inputs.h"
#include "platform/navigation/overlay.h"
#include "platform/reactive/rx.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

class SubscriptionsController;
namespace palvo {
class FormField;
class PalvoForm;
}

// The form that adds a subscription type to the gym, or changes or deletes a stored one. Shown in
// the standard dialog; it closes that dialog itself once a write has landed.
class AddOrEditSubscriptionPage : public QWidget {
    Q_OBJECT
public:
    AddOrEditSubscriptionPage(bool isEdit, QString gymName, SubscriptionTypeInputs inputs = {},
                              QWidget* parent = nullptr);

    palvo::PalvoForm* form() const { return form_; }
    // True when the form still holds what it opened with (edit mode saves only a change).
    bool _isNotChangedForm() const;
    // What a save writes: the getters' values, each null while its section is off.
    SubscriptionTypeValues formValues() const;
    // Validates the fields that show; hidden ones keep their text and are not checked.
    bool validateShownFields();
    bool isWriting() const { return writing_; }

private:
    void build();
    void initSubscriptionState();
    void onSavePressed();
    void onDeletePressed();
    static QCoro::Task<void> save(QPointer<AddOrEditSubscriptionPage> page, QPointer<SubscriptionsController> controller,
                                  bool isEdit, QString gymName, QString code, SubscriptionTypeValues values);
    static QCoro::Task<void> remove(QPointer<AddOrEditSubscriptionPage> page, QPointer<SubscriptionsController> controller,
                                    QString gymName, QString code);

    std::optional<QString> sectionText(bool on, const palvo::TextEditingController& field) const;
    // A field checked only while `guard` (its section) is on, or always when there is none.
    QWidget* textField(const QString& name, const QString& hint, const palvo::FieldValidator& validator,
                       palvo::TextEditingController* controller, const palvo::Rx<bool>* guard, QWidget* parent);

    const bool isEdit_;
    const QString gymName_;
    SubscriptionTypeInputs initial_;
    // The type's code: the stored one (empty when the entry has none), or in add mode a new one made
    // when the editor opens, so that saving again after a lost answer writes the same type.
    const QString code_;
    SubscriptionsController& controller_;
    QStringList periodNames_;
    QStringList monthEntries_;
    palvo::PalvoForm* form_ = nullptr;
    palvo::OverlayHandle confirmation_;
    std::vector<std::pair<palvo::FormField*, const palvo::Rx<bool>*>> fields_;
    bool writing_ = false;

    palvo::TextEditingController title_, price_, hourEnd_, hourStart_, sessions_, maxAge_, minAge_, levelTwoTitle_,
        levelTwoCode_, classicDiscount_, classicRecurringDiscount_, recurringWithPeriodDiscount_;
};
