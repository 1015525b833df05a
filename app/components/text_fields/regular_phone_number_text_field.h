#pragma once

#include <QString>
#include <functional>

#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/phone_numbers.h"
#include "platform/navigation/overlay.h"

class QLineEdit;
class QPushButton;

namespace palvo {

class AppLocalizations;
class InputFrame;

// The field for international phone numbers: a country chooser and the national number. Its value
// in the form is the international number ("+40721234567").
class RegularPhoneNumberTextField : public FormField {
    Q_OBJECT
public:
    struct Options {
        QString name = QStringLiteral("phone");
        std::function<void(const PhoneNumber&)> onChanged = nullptr;
        QString label;
        QString hint;
        QString initialValue = QStringLiteral("+40");
    };

    RegularPhoneNumberTextField(const AppLocalizations& texts, Options options, QWidget* parent = nullptr);

    QString value() const override { return number_.international(); }
    PhoneNumber number() const { return number_; }
    bool validate() override;
    QString errorText() const override;
    QLineEdit* editor() const { return edit_; }

    // Opens the country chooser as a dialog 70 % of the window's height high.
    OverlayHandle openCountryChooser();
    void chooseCountry(const PhoneCountry& country);

private:
    void edited(const QString& text);
    void showCountry();

    const AppLocalizations& texts_;
    Options options_;
    PhoneNumber number_;
    InputFrame* frame_;
    QPushButton* country_;
    QLineEdit* edit_;
    OverlayHandle chooser_;
    bool interacted_ = false;
};

}  // namespace palvo
