/*
 * Covers text entry from single validators up to fields, whole forms, phone numbers and the
 * country list. A validator maps a text to a message, and an empty message means the text is
 * valid. A field keeps its current message, and a form validates its fields together and hands out
 * their values by name. Keys are sent to the real editor widgets, so controller, value and message
 * have to follow the typing.
 */
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/components/text_fields/country_chooser.h"
#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_phone_number_text_field.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/components/text_fields/text_editing_controller.h"
#include "app/localization/app_localizations.h"

using namespace palvo;

TEST(FormValidators, GiveTheStandardEnglishMessages) {
    // Blank text counts as empty: three spaces fail just as no text does.
    const auto required = FormValidators::required();
    // Empty text passes, so an address that must be given needs this validator composed with
    // required.
    const auto email = FormValidators::email();
    const auto numeric = FormValidators::numeric();
    const struct {
        FieldValidator validator;
        QString value;
        QString message;
    } cases[] = {
        {required, "", "This field cannot be empty."},
        {required, "   ", "This field cannot be empty."},
        {required, "x", ""},
        {email, "ana@gym.ro", ""},
        {email, "ana@", "This field requires a valid email address."},
        {email, "ana gym.ro", "This field requires a valid email address."},
        {email, "", ""},
        {numeric, "12.5", ""},
        {numeric, "-3", ""},
        {numeric, "12a", "Value must be numeric."},
        {FormValidators::compose({required, numeric}), "", "This field cannot be empty."},
        {FormValidators::compose({required, numeric}), "abc", "Value must be numeric."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.validator(c.value), c.message) << c.value.toStdString();
}

TEST(RegularTextField, StartsFromTheControllerOverTheInitialValueAndStaysOneLine) {
    // Declared before the field that points to it, so it is destroyed after that field.
    TextEditingController empty;
    // The presence of a controller decides, not its content: even an empty one wins over the
    // initial value.
    RegularTextField withController({.name = "a", .controller = &empty, .initialValue = "ignored"});
    EXPECT_EQ(withController.value(), "");
    RegularTextField withInitial({.name = "b", .initialValue = "start"});
    EXPECT_EQ(withInitial.value(), "start");
    EXPECT_FALSE(withInitial.isMultiLine());
    RegularTextField threeLines({.name = "c", .maxLines = 3});
    EXPECT_TRUE(threeLines.isMultiLine());

    // Typing updates the caller's controller; the controller updates the field.
    withController.show();
    QTest::keyClicks(withController.editor(), "hi");
    EXPECT_EQ(empty.text(), "hi");
    // Replaces the typed text and does not add to it, so the field ends with "set" and not
    // "hiset".
    empty.setText("set");
    EXPECT_EQ(withController.value(), "set");
}

TEST(PalvoForm, ValidatesEveryFieldAndShowsItsMessage) {
    PalvoForm form;
    // Adding a widget to this layout makes it a child of the form, which then deletes it; that is
    // why the fields have no owner here.
    auto* column = new QVBoxLayout(&form);
    auto* name = new RegularTextField({.name = "name", .validator = FormValidators::required()});
    auto* mail = new RegularTextField({.name = "email", .validator = FormValidators::email(), .initialValue = "x@"});
    column->addWidget(name);
    column->addWidget(mail);
    form.show();
    // Before any interaction no message shows.
    EXPECT_EQ(name->errorText(), "");
    // One call has to reach both fields: stopping at the first failure would leave the email field
    // without its message.
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(name->errorText(), "This field cannot be empty.");
    EXPECT_EQ(mail->errorText(), "This field requires a valid email address.");

    // After an interaction the message follows the text as it is typed.
    QTest::keyClicks(name->editor(), "Ana");
    // The message clears without another call to validate().
    EXPECT_EQ(name->errorText(), "");
    EXPECT_EQ(form.values().value("name"), "Ana");
}

TEST(RegularPhoneNumberTextField, StartsWithTheRomanianPrefixAndValidatesInOrder) {
    for (const char* language : {"en", "ro"}) {
        const auto texts = AppLocalizations::forLocale(QLocale(language));
        const bool ro = QString(language) == "ro";
        // Declared before the field because the callback writes to it by reference.
        PhoneNumber changed;
        RegularPhoneNumberTextField field(*texts, {.onChanged = [&](const PhoneNumber& n) { changed = n; }});
        EXPECT_EQ(field.number().isoCode, "RO");
        EXPECT_EQ(field.number().dialCode, "+40");
        EXPECT_FALSE(field.validate());
        EXPECT_EQ(field.errorText(), ro ? "Număr de telefon obligatoriu." : "Required phone number.");
        field.show();
        // Two digits are no longer empty but too few, so the message moves from required to
        // invalid.
        QTest::keyClicks(field.editor(), "72");
        EXPECT_EQ(field.errorText(), ro ? "Număr de telefon nevalid." : "Invalid phone number.");
        // These keys follow the 72 already typed, which makes the nine digits 721234567.
        QTest::keyClicks(field.editor(), "1234567");
        EXPECT_EQ(field.errorText(), "");
        EXPECT_EQ(changed, (PhoneNumber{"RO", "+40", "721234567"}));
        // The value joins dial code and national number, while the number passed to the callback
        // keeps them apart.
        EXPECT_EQ(field.value(), "+40721234567");
    }
}

TEST(PhoneNumbers, ParseAndCheckByCountry) {
    EXPECT_EQ(parsePhoneNumber("+40 721 234 567"), (PhoneNumber{"RO", "+40", "721234567"}));
    EXPECT_EQ(parsePhoneNumber("+36"), (PhoneNumber{"HU", "+36", ""}));
    // Without a dial code there is nothing to tell the country by, so the result is empty and
    // Romania is not assumed.
    EXPECT_EQ(parsePhoneNumber("0721"), std::nullopt);
    EXPECT_TRUE(isValidPhoneNumber({"HU", "+36", "201234567"}));
    // The same nine digits pass for Hungary and fail for Romania, so the check depends on the
    // country and not on length alone.
    EXPECT_FALSE(isValidPhoneNumber({"RO", "+40", "201234567"}));
    // Brackets, spaces and dashes are removed but the leading zero stays.
    EXPECT_EQ(phoneNumberIn("DE", "(030) 12-34"), (PhoneNumber{"DE", "+49", "0301234"}));
}

TEST(CountryChooser, FiltersAsTheUserTypes) {
    const auto texts = AppLocalizations::forLocale(QLocale("ro"));
    PhoneCountry chosen;
    CountryChooser chooser(*texts, [&](const PhoneCountry& c) { chosen = c; });
    EXPECT_GT(chooser.shownCount(), 200);
    chooser.setSearch("roma");
    EXPECT_EQ(chooser.shownCount(), 1);
    // The search covers dial codes as well as names, and it starts again from the full list:
    // filtering the single row left by "roma" would find nothing.
    chooser.setSearch("+36");
    EXPECT_GE(chooser.shownCount(), 1);
    chooser.setSearch("zzzz");
    EXPECT_EQ(chooser.shownCount(), 0);
    EXPECT_TRUE(chooser.showsNothingFound());
}
