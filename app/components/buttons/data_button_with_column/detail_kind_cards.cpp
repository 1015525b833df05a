/*
 * One base card builds the layout and the options menu from a Look, and the subclasses differ only
 * in the Look and the texts they pass. The menu and runOption run the same actions: Delete calls
 * the caller's function, Edit has the caller's builder make a page and shows it in a dialog. The
 * card itself changes neither its content nor the stored entry.
 */
#include "app/components/buttons/data_button_with_column/detail_kind_cards.h"

#include "app/components/buttons/option_buttons_widget/option_buttons_widget.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace palvo {

namespace {

// Picked when a card is built; a card already on screen keeps the texts it got then.
QString texts(const QString& en, const QString& ro) { return appLocalizations().pick(en, ro); }

}  // namespace

// The options are filled before the layout, because the menu button receives its copy of the list
// while the heading row is being built.
DetailKindCard::DetailKindCard(const Look& look, QString title, QString content, std::function<void()> onDelete,
                               EditInfoPage editPage, QWidget* parent)
    : DecoratedBox(PalvoBoxDecorations::instance().standardBoxDecoration(), parent),
      kind_(look.kind), title_(std::move(title)), content_(std::move(content)), editPage_(std::move(editPage)) {
    if (look.editable) {
        // The action captures this card, so it must not be run once the card is gone. The task
        // edit() returns is dropped here; a QCoro task starts at once and runs on without it.
        options_ << MenuOptionItem{.action = [this] { edit(); },
                                   .title = texts("Edit", "Editează"),
                                   .iconPath = "assets/general_icons/edit_pencil.svg"};
    }
    // Added for each kind, after Edit when there is one, so an uneditable card has Delete as its
    // single option.
    options_ << MenuOptionItem{.action = std::move(onDelete),
                               .title = texts("Delete", "Șterge"),
                               .iconPath = "assets/general_icons/bin.svg"};

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 8, 16);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    if (!look.iconPath.isEmpty()) {
        // `iconHeight` serves as the width too. Without `tinted` no colour is passed for the icon.
        head->addWidget(new SvgPicture(look.iconPath, QSize(look.iconHeight, look.iconHeight),
                                       look.tinted ? std::optional<QColor>(colors::divider) : std::nullopt, this));
    }
    heading_ = new QLabel(look.heading, this);
    heading_->setWordWrap(true);
    applyTextStyle(heading_, {palvoFont(700, 19), colors::text});
    head->addWidget(heading_, 1);
    // The menu gets a copy; the card keeps its own list for optionTitles() and runOption().
    head->addWidget(new OptionButtonsWidget(options_, QSize(48, 48), this));
    column->addLayout(head);

    // Without a second line `content_label_` stays null, which contentText() relies on. The
    // content is still kept in `content_` for the edit page.
    if (look.showContent) {
        content_label_ = new QLabel(content_, this);
        content_label_->setWordWrap(true);
        if (look.kind == DetailInformationTypeBox::text) {
            applyTextStyle(content_label_, {palvoFont(500, 17), colors::text});
        } else {
            // Contact details can be selected with the mouse for copying; the free text of a text
            // entry is not made selectable.
            content_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
            applyTextStyle(content_label_, {palvoFont(700, 17), colors::text});
        }
        column->addWidget(content_label_);
    }
}

QString DetailKindCard::heading() const { return heading_->text(); }
QString DetailKindCard::contentText() const { return content_label_ ? content_label_->text() : QString(); }

QStringList DetailKindCard::optionTitles() const {
    QStringList titles;
    for (const MenuOptionItem& item : options_) titles << item.title;
    return titles;
}

// Compares with the title as shown, so the caller must pass the text in the language the card was
// built in, best taken from optionTitles(). An unknown title or an empty action does nothing.
void DetailKindCard::runOption(const QString& title) {
    for (const MenuOptionItem& item : options_) {
        if (item.title == title && item.action) item.action();
    }
}

QCoro::Task<void> DetailKindCard::edit() {
    // A card built without a page builder ignores the request.
    if (!editPage_) co_return;
    // Only the text kind has a title of its own to edit; the others show a fixed heading and pass
    // an empty title. The builder may return null, and then no dialog opens.
    QWidget* page = editPage_(kind_, kind_ == DetailInformationTypeBox::text ? title_ : QString(), content_);
    if (page) co_await PalvoDialogHandler::instance().showDialogPalvo(this, page);
}

EmailButtonContainer::EmailButtonContainer(QString content, std::function<void()> onDelete, EditInfoPage editPage,
                                           QWidget* parent)
    : DetailKindCard({.kind = DetailInformationTypeBox::email,
                      .iconPath = "assets/general_icons/mail_logo.svg",
                      .iconHeight = 30,
                      .tinted = true,
                      .heading = "Email",
                      .showContent = true},
                     {}, std::move(content), std::move(onDelete), std::move(editPage), parent) {}

// Content is not shown on this card: `showContent` stays false, so contentText() is empty, yet
// Edit still receives the stored content.
InstagramButtonContainer::InstagramButtonContainer(QString content, std::function<void()> onDelete,
                                                   EditInfoPage editPage, QWidget* parent)
    : DetailKindCard({.kind = DetailInformationTypeBox::instagram,
                      .iconPath = "assets/general_icons/instagram_logo.svg",
                      .heading = "Instagram"},
                     {}, std::move(content), std::move(onDelete), std::move(editPage), parent) {}

// The icon keeps the default size of 25, where the email card asks for 30.
PhoneButtonContainer::PhoneButtonContainer(QString content, std::function<void()> onDelete, EditInfoPage editPage,
                                           QWidget* parent)
    : DetailKindCard({.kind = DetailInformationTypeBox::phone,
                      .iconPath = "assets/general_icons/phone_logo.svg",
                      .tinted = true,
                      .heading = texts("Phone number", "Număr de telefon"),
                      .showContent = true},
                     {}, std::move(content), std::move(onDelete), std::move(editPage), parent) {}

// Like the Instagram card, it shows the heading alone and keeps the content for the edit page.
FacebookButtonContainer::FacebookButtonContainer(QString content, std::function<void()> onDelete,
                                                 EditInfoPage editPage, QWidget* parent)
    : DetailKindCard({.kind = DetailInformationTypeBox::facebook,
                      .iconPath = "assets/general_icons/facebook_logo.svg",
                      .heading = "Facebook"},
                     {}, std::move(content), std::move(onDelete), std::move(editPage), parent) {}

// With `editable` false no Edit option is made, so the missing page builder and the empty content
// are never used.
LocationButtonContainer::LocationButtonContainer(std::function<void()> onDelete, QWidget* parent)
    : DetailKindCard({.kind = DetailInformationTypeBox::location,
                      .iconPath = "assets/general_icons/location_logo.svg",
                      .tinted = true,
                      .heading = texts("Location", "Locație"),
                      .editable = false},
                     {}, {}, std::move(onDelete), nullptr, parent) {}

// `title` is needed twice, as the heading and as the title handed to the edit page. It is copied
// both times, since moving it in one argument could empty it before the other is read.
TextInfoButtonContainer::TextInfoButtonContainer(QString title, QString content, std::function<void()> onDelete,
                                                 EditInfoPage editPage, QWidget* parent)
    : DetailKindCard({.kind = DetailInformationTypeBox::text, .heading = title, .showContent = true}, title,
                     std::move(content), std::move(onDelete), std::move(editPage), parent) {}

}  // namespace palvo
