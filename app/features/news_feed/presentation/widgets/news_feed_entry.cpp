/*
 * Draws one post as a card and offers to edit or delete it. The text, author, picture and date are
 * read from the stored map through small helpers that tolerate missing fields. Both options reach
 * the controller with the post's stored content and date, because those values identify the post.
 * The card itself does not change after a write; the result arrives with the next snapshot.
 */
#include "app/features/news_feed/presentation/widgets/news_feed_entry.h"

#include "app/components/buttons/option_buttons_widget/option_buttons_widget.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/containers/decorated_box.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/image_network_palvo/palvo_image_network.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/theme/palvo_box_decorations.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/features/news_feed/presentation/controller/news_feed_controller.h"
#include "app/features/news_feed/presentation/widgets/add_post_view.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {

QString pick(const char* en, const char* ro) { return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro)); }

// A missing field and one that is not a string both give an empty QString, so an incomplete post
// still draws.
QString textOf(const palvo::ValueMap& post, const char* key) {
    const palvo::Value* value = post.find(QString::fromLatin1(key));
    return value && value->isString() ? value->toString() : QString();
}

// Returned in its stored form, not converted, so edit and delete send back the same value that was
// read. A missing date gives a default Value.
palvo::Value dateOf(const palvo::ValueMap& post) {
    const palvo::Value* value = post.find(QStringLiteral("date"));
    return value ? *value : palvo::Value();
}

QString prettyDate(const palvo::Value& date) {
    // A date of another type shows as empty text, while dateOf still passes the raw value to the
    // writes.
    if (!date.isTimestamp()) return {};
    const palvo::Timestamp t = date.toTimestamp();
    // Milliseconds are seconds times 1000 plus the whole milliseconds in nanos: 1700000000 s and
    // 250000000 ns give 1700000000250. The QDateTime is in the local time zone.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(t.seconds * 1000 + t.nanos / 1'000'000);
    try {
        return palvo::TransformDateController::shared().prettyDate(local);
    } catch (const std::exception&) {
        // Fallback when the formatter throws, so one date cannot stop the card from being built; 5
        // March 2024 becomes 05.03.2024.
        return local.toString(QStringLiteral("dd.MM.yyyy"));
    }
}

// The outcome is shown by the controller's notice and by the gym's next snapshot.
QCoro::Task<void> removePost(QString content, palvo::Value date, QString gymName) {
    co_await palvo::controllers().find<NewsFeedController>().removePostEvent(content, date, gymName);
}

QLabel* label(const QString& text, const palvo::TextStyle& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    palvo::applyTextStyle(l, style);
    return l;
}

}  // namespace

NewsFeedEntry::NewsFeedEntry(palvo::ValueMap post, QString gymName, bool isRestricted, QWidget* parent)
    : QWidget(parent), post_(std::move(post)), gymName_(std::move(gymName)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 10, 20, 10);
    auto* card = new palvo::DecoratedBox(palvo::PalvoBoxDecorations::instance().standardBoxDecoration(), this);
    outer->addWidget(card);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 8, 16);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new palvo::PlatformCachedNetworkImage(textOf(post_, "imageUrl"), QSize(35, 35),
                                                         new palvo::LinearProgressIndicatorCustom(0.1), 17.5, card),
                   0, Qt::AlignTop);
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    name_ = label(textOf(post_, "adminName"), {palvo::palvoFont(700, 17), palvo::colors::text}, card);
    date_ = label(prettyDate(dateOf(post_)), {palvo::palvoFont(400, 13), palvo::colors::divider}, card);
    who->addWidget(name_);
    who->addWidget(date_);
    top->addLayout(who, 1);
    // With posting restricted, options_ stays empty and no menu button is added, so optionTitles
    // returns an empty list and runOption does nothing.
    if (!isRestricted) {
        options_ << palvo::MenuOptionItem{.action = [this] { openEditor(); },
                                          .title = pick("Edit", "Editează"),
                                          .iconPath = QStringLiteral("assets/general_icons/edit_pencil.svg")};
        options_ << palvo::MenuOptionItem{.action = [this] { confirmRemoval(); },
                                          .title = pick("Delete", "Șterge"),
                                          .iconPath = QStringLiteral("assets/general_icons/bin.svg")};
        top->addWidget(new palvo::OptionButtonsWidget(options_, QSize(48, 48), card), 0, Qt::AlignTop);
    }
    column->addLayout(top);
    content_ = label(textOf(post_, "content"), {palvo::palvoFont(500, 16), palvo::colors::text}, card);
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(content_);
}

// These three read the labels, so they return what is displayed and not the stored fields; the
// date comes back formatted.
QString NewsFeedEntry::authorName() const { return name_->text(); }
QString NewsFeedEntry::dateText() const { return date_->text(); }
QString NewsFeedEntry::contentText() const { return content_->text(); }

QStringList NewsFeedEntry::optionTitles() const {
    QStringList titles;
    for (const palvo::MenuOptionItem& item : options_) titles << item.title;
    return titles;
}

// Titles are compared in the language they were built in, so pass one taken from optionTitles. An
// unknown title is ignored.
void NewsFeedEntry::runOption(const QString& title) {
    for (const palvo::MenuOptionItem& item : options_)
        if (item.title == title && item.action) item.action();
}

palvo::OverlayHandle NewsFeedEntry::openEditor() {
    // The author fields are left out because the edit path does not read them. The stored content
    // serves both as the initial text and as the old content to match.
    return palvo::PalvoDialogHandler::instance().openDialogPalvo(
        this, new AddPostView({.isEdit = true, .content = textOf(post_, "content"), .date = dateOf(post_), .gymName = gymName_}));
}

palvo::OverlayHandle NewsFeedEntry::confirmRemoval() {
    palvo::Overlay* overlay = palvo::overlayFor(this);
    // Without an overlay there is nowhere to ask, so nothing is deleted and an empty handle is
    // returned.
    if (!overlay) return {};
    // The alert closes by its own handle before the post goes: the entry may be redrawn meanwhile.
    auto alert = std::make_shared<QPointer<QWidget>>();
    // The callback is needed to construct the dialog, yet has to close that same dialog, so it
    // shares a pointer that is filled in afterwards. It captures copies of the post's values and
    // not this, and so does not depend on the entry.
    auto proceed = [alert, content = textOf(post_, "content"), date = dateOf(post_), gym = gymName_] {
        // The QPointer is null if the alert is already destroyed; the close is then skipped and
        // the removal still runs.
        if (*alert) palvo::PalvoDialogHandler::closeDialogOf(*alert);
        palvo::runDetached(removePost(content, date, gym), "Post removal");
    };
    auto* dialog = new palvo::SimpleAlertDialogWithTwoButtons(
        pick("Cancel", "Anulează"), pick("Continue", "Continuă"),
        pick("Are you sure you want to delete this post?", "Ești sigur că vrei să ștergi această postare?"),
        QStringLiteral("assets/general_icons/warning.svg"), proceed, palvo::appLocalizations().warning(),
        {.buttonTwoColor = palvo::colors::error});
    *alert = dialog;
    return overlay->showDialog(dialog);
}
