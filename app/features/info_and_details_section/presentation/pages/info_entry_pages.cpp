/*
 * Provides the forms for adding or editing one information entry, with one page class per kind of
 * entry. The base class builds the shell and runs the save; a subclass constructor adds its notes
 * and fields and then calls finish(), which puts the button below them. On a press the form is
 * validated, the page's content and title are read, and saveFlow sends them to DetailsController.
 * After a successful save the page's dialog closes, and so does the opener's if one is set; after
 * a failure the page stays open for another try.
 */
#include "app/features/info_and_details_section/presentation/pages/info_entry_pages.h"

#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_phone_number_text_field.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/features/info_and_details_section/presentation/controller/details_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

using palvo::DetailInformationTypeBox;

namespace {

QString pick(const char* en, const char* ro) { return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro)); }

// A validator answers with an empty string when the value is fine and with the message to show
// otherwise.
palvo::FieldValidator linkCheck() {
    return [](const QString& value) {
        return isLinkFormat(value) ? QString()
                                   : pick("You need to insert a link format!", "Trebuie să introduceți un format de link!");
    };
}

// The e-mail check comes first and, on this page, refuses an empty text as well.
palvo::FieldValidator emailCheck() {
    const QString invalid = QStringLiteral("This field requires a valid email address.");
    return [invalid, email = palvo::FormValidators::email(invalid), required = palvo::FormValidators::required()](const QString& value) {
        if (value.isEmpty()) return invalid;
        // The first message that is not empty wins.
        const QString message = email(value);
        return message.isEmpty() ? required(value) : message;
    };
}

}  // namespace

// The pattern has to match the whole text: http, https or ftp in lower case, "://", and at least
// two more characters, the first of them not a space or one of / $ . ? #. After "://" the text
// "ab" passes, "a" is too short and "/ab" starts wrongly. A text without a scheme is refused.
bool isLinkFormat(const QString& text) {
    static const QRegularExpression link(QRegularExpression::anchoredPattern(QStringLiteral(R"((https?|ftp)://[^\s/$.?#].[^\s]*)")));
    return link.match(text).hasMatch();
}

// Sets up an empty form inside the page's column. The old content and title are kept as given,
// because an edit uses them to find the stored entry.
InfoEntryPage::InfoEntryPage(DetailInformationTypeBox kind, bool isEdit, QString oldContent, QString oldTitle, QWidget* parent)
    : QWidget(parent), kind_(kind), isEdit_(isEdit), oldContent_(std::move(oldContent)), oldTitle_(std::move(oldTitle)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(30, 30, 30, 30);
    column_->setSpacing(20);
    form_ = new palvo::PalvoForm(this);
    fields_ = new QVBoxLayout(form_);
    fields_->setContentsMargins(0, 0, 0, 0);
    fields_->setSpacing(16);
    column_->addWidget(form_);
}

void InfoEntryPage::addNote(const QString& note) {
    auto* label = new QLabel(note, this);
    label->setWordWrap(true);
    palvo::applyTextStyle(label, {palvo::palvoFont(700, 16), palvo::colors::error});
    // Index 0 puts the note above the form, which is already in the column. A second note would
    // land above the first.
    column_->insertWidget(0, label);
}

void InfoEntryPage::addField(QWidget* field) {
    // The fields are created without a parent; from here on the form owns and deletes them.
    field->setParent(form_);
    fields_->addWidget(field);
}

// Has to come last in a subclass constructor, as it closes the column with the button and a
// stretch. alwaysAdds affects the caption only; whether the save adds or replaces depends on
// isEdit_.
void InfoEntryPage::finish(bool alwaysAdds) {
    const QString text = isEdit_ && !alwaysAdds ? pick("Edit information", "Editați informațiile")
                                                : pick("Add information", "Adaugă informații");
    button_ = new palvo::PalvoRegularButton({.onPressed = [this] { save(); }, .text = text}, this);
    column_->addWidget(button_, 0, Qt::AlignHCenter);
    column_->addStretch(1);
}

void InfoEntryPage::save() {
    // saving_ drops further presses while a write is running, so a double click does not start two
    // saves.
    if (!form_->validate() || saving_) return;
    saving_ = true;
    // The texts are read now and passed by value, so typing during the save does not change what
    // is stored.
    palvo::runDetached(saveFlow(this, kind_, isEdit_, oldContent_, oldTitle_, content(), title()), "Information entry");
}

// Works on its own copies and reaches the page through a QPointer, because the page can be closed
// while the write is running.
QCoro::Task<void> InfoEntryPage::saveFlow(QPointer<InfoEntryPage> page, DetailInformationTypeBox kind, bool isEdit,
                                          QString oldContent, QString oldTitle, QString content, QString title) {
    DetailsController& controller = palvo::controllers().find<DetailsController>();
    bool saved = false;
    // The name of the kind is what gets stored as infoType, so it must stay the same for an edit
    // to find older entries.
    if (isEdit) saved = co_await controller.editInfoInGym(palvo::name(kind), oldContent, oldTitle, content, title);
    else saved = co_await controller.storeNewInfoInGym(content, palvo::name(kind), title);
    if (!page) co_return;
    // Cleared before the result is looked at; otherwise a failed save would leave the button
    // without effect.
    page->saving_ = false;
    if (!saved) co_return;
    // Copied before the page's dialog is closed, since the page may not be there afterwards. Being
    // a QPointer, it also turns null if the opener itself is destroyed.
    const QPointer<QWidget> opener = page->opener_;
    palvo::PalvoDialogHandler::closeDialogOf(page);
    if (opener) palvo::PalvoDialogHandler::closeDialogOf(opener);
}

// The content serves twice: as the text first shown and, on an edit, as the old value to replace.
// This kind has no title, so the stored title stays empty.
EmailInfoPage::EmailInfoPage(QString content, bool isEdit, QWidget* parent)
    : InfoEntryPage(DetailInformationTypeBox::email, isEdit, content, {}, parent) {
    addNote(pick("We’ve collected your email from your account, if the email is not correct you can change it!",
                 "Am colectat adresa ta de email din contul tău, dacă adresa nu este corectă, o poți schimba!"));
    // Submitting the field only runs the checks and shows their messages; the entry is saved by
    // the button.
    addField(new palvo::RegularTextField(
        {.name = QStringLiteral("email"),
         .label = QStringLiteral("Email"),
         .hint = QStringLiteral("Email"),
         .validator = emailCheck(),
         .initialValue = content,
         .onSubmitted = [this](const QString&) { form()->validate(); }}));
    finish();
}

QString EmailInfoPage::content() const { return form()->value(QStringLiteral("email")); }

// Common part of the pages that hold one link. fieldName is the key under which the form keeps the
// text and under which content() reads it back, so both use the same member.
LinkInfoPage::LinkInfoPage(DetailInformationTypeBox kind, const QString& fieldName, const QString& label, QString content,
                           bool isEdit, QWidget* parent)
    : InfoEntryPage(kind, isEdit, content, {}, parent), fieldName_(fieldName) {
    addField(new palvo::RegularTextField({.name = fieldName,
                                          .label = label,
                                          .hint = QStringLiteral("link"),
                                          .validator = linkCheck(),
                                          .initialValue = content,
                                          .onSubmitted = [this](const QString&) { form()->validate(); }}));
    finish();
}

QString LinkInfoPage::content() const { return form()->value(fieldName_); }

InstagramInfoPage::InstagramInfoPage(QString content, bool isEdit, QWidget* parent)
    : LinkInfoPage(DetailInformationTypeBox::instagram, QStringLiteral("instagram"), QStringLiteral("Instagram"),
                   std::move(content), isEdit, parent) {}

FacebookInfoPage::FacebookInfoPage(QString content, bool isEdit, QWidget* parent)
    : LinkInfoPage(DetailInformationTypeBox::facebook, QStringLiteral("Facebook"), QStringLiteral("Facebook"),
                   std::move(content), isEdit, parent) {}

// The number is tracked in phone_, which onChanged sets to the international form. On an edit it
// starts as the stored number, so a field left untouched keeps that value; for a new entry it
// starts empty.
PhoneInfoPage::PhoneInfoPage(QString content, bool isEdit, QWidget* parent)
    : InfoEntryPage(DetailInformationTypeBox::phone, isEdit, content, {}, parent), phone_(isEdit ? content : QString()) {
    field_ = new palvo::RegularPhoneNumberTextField(
        palvo::appLocalizations(),
        {.name = QStringLiteral("phone"),
         .onChanged = [this](const palvo::PhoneNumber& number) { phone_ = number.international(); },
         .label = pick("Phone number", "Număr de telefon"),
         .hint = QStringLiteral("111-222-333"),
         .initialValue = isEdit ? content : QStringLiteral("+40")});
    addField(field_);
    finish();
}

// Passes isEdit as false and no old content, so a save adds an entry and never replaces one.
// Saving the same coordinates twice still leaves one entry, because the datasource skips an equal
// one.
LocationInfoPage::LocationInfoPage(QString content, QWidget* parent)
    : InfoEntryPage(DetailInformationTypeBox::location, false, {}, {}, parent) {
    addNote(pick("We’ve collected location coordinates from your gym, if this is wrong please contact app admin.",
                 "Am colectat coordonatele locației de la sala ta de sport, dacă acestea sunt greșite te rugăm să "
                 "contactezi administratorul aplicației."));
    // The field is disabled, so the coordinates can be read but not typed over; content() takes
    // them from the form as for the other pages.
    addField(new palvo::RegularTextField({.name = QStringLiteral("location"),
                                          .label = pick("Location", "Locație"),
                                          .validator = palvo::FormValidators::required(),
                                          .initialValue = content,
                                          .enabled = false,
                                          .onSubmitted = [this](const QString&) { form()->validate(); }}));
    finish(true);
}

QString LocationInfoPage::content() const { return form()->value(QStringLiteral("location")); }

// Here the title is part of the entry, so the old title and the old content are both handed to the
// base: an edit finds the stored entry only if the two match.
TextInfoPage::TextInfoPage(QString title, QString content, bool isEdit, QWidget* parent)
    : InfoEntryPage(DetailInformationTypeBox::text, isEdit, content, title, parent) {
    addField(new palvo::RegularTextField({.name = QStringLiteral("title"),
                                          .label = pick("Title", "Titlu"),
                                          .hint = QStringLiteral("Title"),
                                          .validator = palvo::FormValidators::required(),
                                          .initialValue = title,
                                          .onSubmitted = [this](const QString&) { form()->validate(); }}));
    addField(new palvo::RegularTextField({.name = QStringLiteral("post"),
                                          .label = pick("Content", "Conținut"),
                                          .hint = QStringLiteral("content"),
                                          .validator = palvo::FormValidators::required(),
                                          .initialValue = content,
                                          .maxLines = 5}));
    finish();
}

// The names "post" and "title" must stay equal to those given to the fields in the constructor.
QString TextInfoPage::content() const { return form()->value(QStringLiteral("post")); }
QString TextInfoPage::title() const { return form()->value(QStringLiteral("title")); }

// Answers with a new page that has no parent, so the caller takes it over. The title matters for
// text entries only.
InfoEntryPage* editPageFor(DetailInformationTypeBox kind, const QString& title, const QString& content) {
    switch (kind) {
    case DetailInformationTypeBox::email: return new EmailInfoPage(content, true);
    case DetailInformationTypeBox::instagram: return new InstagramInfoPage(content, true);
    case DetailInformationTypeBox::phone: return new PhoneInfoPage(content, true);
    case DetailInformationTypeBox::facebook: return new FacebookInfoPage(content, true);
    // A location cannot be edited, so the caller has to expect null.
    case DetailInformationTypeBox::location: return nullptr;
    case DetailInformationTypeBox::text: return new TextInfoPage(title, content, true);
    }
    // Reached only for a value outside the listed kinds. With no default in the switch, compilers
    // can warn when a new kind is not handled.
    return nullptr;
}
