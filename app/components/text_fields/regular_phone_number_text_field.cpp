/*
 * Combines a country button and a line edit into one form field whose state is a single
 * PhoneNumber. Typing replaces its digits and choosing a country replaces its country; both then
 * report the result through onChanged. Validation reads that stored number, not the editor's text,
 * so it has to be updated before validate() runs.
 */
#include "app/components/text_fields/regular_phone_number_text_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/components/dialogs/overlay_for.h"
#include "app/components/text_fields/country_chooser.h"
#include "app/components/text_fields/input_frame.h"
#include "app/core/theme/themes.h"
#include "app/localization/app_localizations.h"

namespace palvo {

// The base class is built first, so it reads options.name before the options are moved into the
// member.
RegularPhoneNumberTextField::RegularPhoneNumberTextField(const AppLocalizations& texts, Options options,
                                                         QWidget* parent)
    : FormField(options.name, parent), texts_(texts), options_(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new InputFrame(PalvoStyles::instance().textFieldStandardDecoration(options_.label, options_.hint), this);
    layout->addWidget(frame_);

    const TextStyle textStyle = Themes::text(ThemeText::titleSmall);
    // The number is made first so it comes first in the focus chain: a form that focuses its first
    // field takes typed digits in the number, not in the country chooser shown left of it.
    edit_ = new QLineEdit(frame_);
    applyTextStyle(edit_, textStyle);
    // textEdited fires for typing only, so the setText below neither marks the field as touched
    // nor calls onChanged.
    connect(edit_, &QLineEdit::textEdited, this, &RegularPhoneNumberTextField::edited);

    country_ = new QPushButton(frame_);
    country_->setFlat(true);
    country_->setCursor(Qt::PointingHandCursor);
    country_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0 4px 0 0; }"));
    applyTextStyle(country_, textStyle.withWeight(600));
    connect(country_, &QPushButton::clicked, this, [this] { openCountryChooser(); });
    frame_->row()->addWidget(country_);
    frame_->setEditor(edit_);
    frame_->row()->addWidget(edit_, 1);

    // An initial value that cannot be parsed starts the field as Romania with no number.
    number_ = parsePhoneNumber(options_.initialValue).value_or(phoneNumberIn(QStringLiteral("RO"), {}));
    edit_->setText(number_.nationalNumber);
    frame_->setEmpty(false);  // the country always shows, so the label stays at the top
    showCountry();
}

void RegularPhoneNumberTextField::showCountry() { country_->setText(number_.isoCode + QLatin1Char(' ') + number_.dialCode); }

void RegularPhoneNumberTextField::edited(const QString& text) {
    interacted_ = true;
    // Only the digits enter the number, while the editor keeps the text as typed: "721 234" is
    // stored as 721234.
    number_ = phoneNumberIn(number_.isoCode, text);
    validate();
    if (options_.onChanged) options_.onChanged(number_);
}

void RegularPhoneNumberTextField::chooseCountry(const PhoneCountry& country) {
    // The national digits survive a change of country: +40 721234567 becomes +49 721234567 when DE
    // is chosen.
    number_ = phoneNumberIn(country.isoCode, number_.nationalNumber);
    showCountry();
    chooser_.close();
    // Until something has been typed, choosing a country must not bring up the message about a
    // required number.
    if (interacted_) validate();
    if (options_.onChanged) options_.onChanged(number_);
}

bool RegularPhoneNumberTextField::validate() {
    QString message;
    if (number_.nationalNumber.isEmpty())
        message = texts_.pick("Required phone number.", "Număr de telefon obligatoriu.");
    else if (!isValidPhoneNumber(number_))
        message = texts_.pick("Invalid phone number.", "Număr de telefon nevalid.");
    // An empty message also clears the one shown before.
    frame_->setErrorText(message);
    return message.isEmpty();
}

QString RegularPhoneNumberTextField::errorText() const { return frame_->errorText(); }

OverlayHandle RegularPhoneNumberTextField::openCountryChooser() {
    Overlay* overlay = overlayFor(this);
    if (!overlay) return {};
    DialogOptions options;
    options.heightFraction = 0.7;
    auto* chooser = new CountryChooser(texts_, [this](const PhoneCountry& c) { chooseCountry(c); });
    chooser->setMinimumWidth(360);
    // The handle is kept so that chooseCountry can close the dialog once a country is picked.
    chooser_ = overlay->showDialog(chooser, options);
    return chooser_;
}

}  // namespace palvo
