/*
 * Turns a stored entry into the card of its kind and frames it with margins. Absent fields become
 * defaults before the card is chosen, so an entry with no fields set shows as a text card with an
 * empty heading and content.
 */
#include "app/components/buttons/data_button_with_column/display_detail_button.h"

#include <QVBoxLayout>

namespace palvo {

DisplayDetailButton::DisplayDetailButton(Options options, QWidget* parent) : QWidget(parent) {
    // An entry of a kind this console does not know still shows, as text.
    const DetailInformationTypeBox kind =
        getDetailType(options.infoType.value_or("text")).value_or(DetailInformationTypeBox::text);
    const QString content = options.content.value_or(QString());
    auto& onDelete = options.onDelete;
    auto& editPage = options.editPage;
    // `card_` has no initial value and there is no default branch, so a new kind needs its own
    // case here. An absent type and an unknown one such as "fax" both arrive as text.
    switch (kind) {
    case DetailInformationTypeBox::email: card_ = new EmailButtonContainer(content, onDelete, editPage, this); break;
    case DetailInformationTypeBox::instagram: card_ = new InstagramButtonContainer(content, onDelete, editPage, this); break;
    case DetailInformationTypeBox::phone: card_ = new PhoneButtonContainer(content, onDelete, editPage, this); break;
    case DetailInformationTypeBox::facebook: card_ = new FacebookButtonContainer(content, onDelete, editPage, this); break;
    // A location card takes neither content nor page builder, so those options are ignored for it.
    case DetailInformationTypeBox::location: card_ = new LocationButtonContainer(onDelete, this); break;
    case DetailInformationTypeBox::text:
        // The stored title is used for this kind only; the other cards bring their own headings.
        card_ = new TextInfoButtonContainer(options.title.value_or(QString()), content, onDelete, editPage, this);
        break;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->addWidget(card_);
}

}  // namespace palvo
