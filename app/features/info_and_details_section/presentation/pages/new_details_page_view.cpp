/*
 * Shows one card per kind of gym information and decides what a tap leads to. The decision rests
 * on the entries held by the controller: with no entry of that kind, or for free text, an empty or
 * prefilled add page opens; otherwise a warning offers to edit or delete the stored entry. Each
 * page is given the widget it was opened from as its opener before it is shown, which lets a save
 * close both. If no overlay can be found for a warning or a bottom sheet, an empty handle comes
 * back and nothing is shown.
 */
#include "app/features/info_and_details_section/presentation/pages/new_details_page_view.h"

#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "app/features/info_and_details_section/presentation/controller/details_controller.h"
#include "app/features/info_and_details_section/presentation/pages/info_entry_pages.h"
#include "app/features/info_and_details_section/presentation/widgets/info_type_box_widget.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using palvo::DetailInformationTypeBox;

namespace {

QString pick(const char* en, const char* ro) { return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro)); }

// What one card shows and which kind it stands for. `tinted` is false for the two brand logos,
// which keep their own colours, and true for the icons drawn in the divider colour.
struct KindCard {
    DetailInformationTypeBox kind;
    QString label;
    QString icon;
    bool tinted;
};

// The order here is the order of the cards on screen. The labels follow the word for "add", so the
// translated ones are lowercased where pick returns a capital: "Phone number" becomes "phone
// number". They are picked at each call, not stored.
QList<KindCard> kindCards() {
    return {
        {DetailInformationTypeBox::email, QStringLiteral("email"), QStringLiteral("assets/general_icons/mail_logo.svg"), true},
        {DetailInformationTypeBox::instagram, QStringLiteral("Instagram"), QStringLiteral("assets/general_icons/instagram_logo.svg"), false},
        {DetailInformationTypeBox::phone, pick("Phone number", "Număr de telefon").toLower(), QStringLiteral("assets/general_icons/phone_logo.svg"), true},
        {DetailInformationTypeBox::facebook, QStringLiteral("Facebook"), QStringLiteral("assets/general_icons/facebook_logo.svg"), false},
        {DetailInformationTypeBox::location, pick("Location", "Locație").toLower(), QStringLiteral("assets/general_icons/location_logo.svg"), true},
        {DetailInformationTypeBox::text, pick("text info", "informații text"), QStringLiteral("assets/general_icons/info.svg"), true},
    };
}

// Text has no message because several text entries may exist, so openDetailBottomDialog does not
// warn about that kind.
QString existingMessage(DetailInformationTypeBox kind) {
    switch (kind) {
    case DetailInformationTypeBox::email:
        return pick("You already have an email added to the details of the gym!",
                    "Deja aveți un email adăugat în detaliile sălii de sport!");
    case DetailInformationTypeBox::instagram:
        return pick("You already have an Instagram added to the details of the gym!",
                    "Deja aveți un Instagram adăugat în detaliile sălii de sport!");
    case DetailInformationTypeBox::phone:
        return pick("You already have a phone number added to the details of the gym!",
                    "Deja aveți un număr de telefon adăugat în detaliile sălii de sport!");
    case DetailInformationTypeBox::facebook:
        return pick("You already have a Facebook added to the details of the gym!",
                    "Deja aveți un Facebook adăugat în detaliile sălii de sport!");
    case DetailInformationTypeBox::location:
        return pick("You already have a location added to the details of the gym!",
                    "Deja aveți o locație adăugată în detaliile sălii de sport!");
    case DetailInformationTypeBox::text: break;
    }
    return {};
}

// The content of the first entry of that kind in the panel's list.
std::optional<QString> firstContentOf(DetailInformationTypeBox kind) {
    const QString wanted = palvo::name(kind);
    for (const palvo::ValueMap& entry : palvo::controllers().find<DetailsController>().state().entries.value()) {
        const palvo::Value* type = entry.find(QStringLiteral("infoType"));
        // Entries whose infoType is missing or not a string match no kind and are passed over.
        if (!type || !type->isString() || type->toString() != wanted) continue;
        const palvo::Value* content = entry.find(QStringLiteral("content"));
        // An entry without readable content still counts as existing: it gives an empty string,
        // while nullopt means that no entry of the kind was found. The caller warns in the first
        // case and opens an add page in the second.
        return content && content->isString() ? content->toString() : QString();
    }
    return std::nullopt;
}

// Email starts with the administrator's address and location with the gym's coordinates; the other
// pages start empty. openPage uses the result at once, so `kind` must be one of the kinds listed,
// not a number cast to the enum.
InfoEntryPage* addPageFor(DetailInformationTypeBox kind) {
    DetailsController& controller = palvo::controllers().find<DetailsController>();
    switch (kind) {
    case DetailInformationTypeBox::email: return new EmailInfoPage(controller.adminEmail(), false);
    case DetailInformationTypeBox::instagram: return new InstagramInfoPage({}, false);
    case DetailInformationTypeBox::phone: return new PhoneInfoPage({}, false);
    case DetailInformationTypeBox::facebook: return new FacebookInfoPage({}, false);
    case DetailInformationTypeBox::location: return new LocationInfoPage(controller.getGymLocation());
    case DetailInformationTypeBox::text: return new TextInfoPage({}, {}, false);
    }
    return nullptr;
}

// Opens `page` over `opener`, which closes with the page once it has saved.
palvo::OverlayHandle openPage(QWidget* opener, InfoEntryPage* page, bool asBottomSheet = false) {
    // Set before either way of showing the page, so a save already finds the opener.
    page->setOpener(opener);
    if (!asBottomSheet) return palvo::PalvoDialogHandler::instance().openDialogPalvo(opener, page);
    palvo::Overlay* overlay = palvo::overlayFor(opener);
    // Nothing has taken ownership of the page at this point, so it is deleted here or it would
    // leak.
    if (!overlay) {
        delete page;
        return {};
    }
    // Has Qt fill the page with its palette's background, so that what lies behind the sheet does
    // not show through.
    page->setAutoFillBackground(true);
    return overlay->showBottomSheet(page);
}

}  // namespace

NewDetailsPageView::NewDetailsPageView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(16);
    auto* heading = new QLabel(pick("Gym information", "Informații despre sală"), this);
    palvo::applyTextStyle(heading, palvo::Themes::text(palvo::ThemeText::headlineLarge));
    column->addWidget(heading);
    const QString add = palvo::appLocalizations().add();
    for (const KindCard& card : kindCards()) {
        // The loop variable is gone by the time a card is tapped, so the kind is copied into the
        // callback. The box is a child of this view, which also keeps it in `cards_` in display
        // order.
        auto* box = new InfoTypeBoxWidget(add + " " + card.label, card.icon,
                                          card.tinted ? std::optional<QColor>(palvo::colors::divider) : std::nullopt,
                                          [this, kind = card.kind] { openDetailBottomDialog(kind); }, this);
        cards_ << box;
        column->addWidget(box);
    }
    column->addStretch(1);
}

palvo::OverlayHandle NewDetailsPageView::openDetailBottomDialog(DetailInformationTypeBox kind) {
    const std::optional<QString> stored = firstContentOf(kind);
    // Text skips the warning even when a text entry is stored. For example, a gym with one text
    // and one Instagram entry gets an add page for text and for phone, but a warning for
    // Instagram.
    if (kind == DetailInformationTypeBox::text || !stored) return openPage(this, addPageFor(kind));
    const QString content = *stored;
    // The entry is identified by its content and kind, with an empty title. The content is the
    // copy taken when the warning opened, so the action does not read the list again.
    auto remove = [kind, content] {
        palvo::runDetached(palvo::controllers().find<DetailsController>().removeInfoFromGym(content, palvo::name(kind), {}),
                           "Information entry");
    };
    // A location cannot be edited, so its warning hides the first button and offers deletion
    // alone.
    if (kind == DetailInformationTypeBox::location) return showDialogForEditOrDelete(existingMessage(kind), nullptr, remove, false);
    // The warning is the page's opener: it closes with the page once the edit has been saved.
    auto warning = std::make_shared<QPointer<QWidget>>();
    // The edit action has to exist before the warning it opens from. Both sides therefore share a
    // pointer that is empty now and filled once the dialog is shown. It turns null if that widget
    // is destroyed, and the action then does nothing.
    auto edit = [kind, content, warning] {
        if (!*warning) return;
        // Facebook's edit page comes up as a bottom sheet; email, Instagram and phone use a
        // dialog.
        openPage(*warning, editPageFor(kind, {}, content), kind == DetailInformationTypeBox::facebook);
    };
    palvo::OverlayHandle handle = showDialogForEditOrDelete(existingMessage(kind), edit, remove);
    *warning = handle.content();
    return handle;
}

// The first button edits and the second, in the error colour, deletes. A null `onEdit` is replaced
// with a function that does nothing, so the alert receives something it can call even when its
// first button is hidden.
palvo::OverlayHandle NewDetailsPageView::showDialogForEditOrDelete(const QString& message, std::function<void()> onEdit,
                                                                   std::function<void()> onDelete,
                                                                   bool isFirstButtonShowing) {
    palvo::Overlay* overlay = palvo::overlayFor(this);
    if (!overlay) return {};
    auto* alert = new palvo::SimpleAlertDialogWithTwoButtons(
        pick("Edit information", "Editați informațiile"), pick("Delete", "Șterge"), message,
        QStringLiteral("assets/general_icons/warning.svg"), std::move(onDelete), palvo::appLocalizations().warning(),
        {.buttonTwoColor = palvo::colors::error,
         .isFirstButtonShowing = isFirstButtonShowing,
         .onPressedFirst = onEdit ? std::move(onEdit) : std::function<void()>([] {})});
    return overlay->showDialog(alert);
}
