#pragma once

#include "app/components/text_fields/palvo_form.h"
#include "platform/navigation/overlay.h"

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <optional>

namespace palvo {

class FormField;
class PalvoRegularButton;
class TextEditingController;

// The dialog that edits one profile field: the field's label as title, an input suited to the field
// ("phone_number": the phone field; "date_of_birth": a date picked on wheels; any other key: a
// required text field) and an "Update" button that saves it.
class AlertDialogProfile : public PalvoForm {
    Q_OBJECT
public:
    struct Options {
        QString title = {};
        QString fieldKey = {};
        QString origin = {};  // "Profile" saves; "Member" only closes
        std::optional<QString> uid = {};
        bool isTriggerFromAdminsMembers = false;  // the field is a member's
        std::optional<QString> initialValue = {};
    };

    explicit AlertDialogProfile(Options options, QWidget* parent = nullptr);

    // The handle of the dialog that shows this form; "Update" closes that dialog and no other.
    void setHandle(OverlayHandle handle) { handle_ = handle; }

    // The value "Update" saves for the field.
    QString getData() const;
    // Validates and, when every check passes, saves and closes as the origin says.
    void submit();

    FormField* input() const { return input_; }
    PalvoRegularButton* updateButton() const { return button_; }
    // The date last picked on the wheels ("dd-MM-yyyy"), empty before any pick.
    const QString& keptDate() const { return keptDate_; }
    // The date is picked on the wheels; the picker opens on a tap of the field.
    void applyPickedDate(QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FormField* displayCurrentTextField();
    void changeProfileDataApi();
    QCoro::Task<void> pickDate();

    Options options_;
    OverlayHandle handle_;
    FormField* input_ = nullptr;
    PalvoRegularButton* button_ = nullptr;
    TextEditingController* dateText_ = nullptr;
    QString keptDate_;
    QString keptPhoneNumber_;
};

}  // namespace palvo
