/*
 * Shows one text field and a button, and swaps them for a loading indicator while the controller's
 * isSaving is true. submit starts either create or edit as a detached coroutine, with busy_
 * blocking a second start until the first ends. The coroutines are static and hold the text and
 * options by value, so a write goes on even if the dialog is closed; the view is touched
 * afterwards only if it still exists.
 */
#include "app/features/news_feed/presentation/widgets/add_post_view.h"

#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/features/news_feed/presentation/controller/news_feed_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/clock/clock.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QString pick(const char* en, const char* ro) { return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro)); }

}  // namespace

AddPostView::AddPostView(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    auto* stack = new QStackedLayout(this);
    auto* indicator = new palvo::LinearProgressIndicatorCustom(0.1, this);
    stack->addWidget(indicator);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);
    form_ = new palvo::PalvoForm(content);
    auto* fields = new QVBoxLayout(form_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(new palvo::RegularTextField({.name = QStringLiteral("post"),
                                                   .hint = pick("Write your post here...", "Scrie-ți postarea aici..."),
                                                   .validator = palvo::FormValidators::required(),
                                                   .initialValue = options_.isEdit ? options_.content : QString(),
                                                   .maxLines = 10},
                                                  form_));
    column->addWidget(form_);
    button_ = new palvo::PalvoRegularButton(
        {.onPressed = [this] { submit(); }, .text = options_.isEdit ? pick("Edit", "Editează") : pick("Create post", "Creează postare")},
        content);
    column->addWidget(button_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    stack->addWidget(content);
    // The indicator was added first, and a QStackedLayout makes its first widget current, so the
    // form has to be selected explicitly.
    stack->setCurrentWidget(content);

    // The form is hidden, not rebuilt, while saving: what was typed is still there if the write fails.
    const palvo::Rx<bool>& isSaving = palvo::controllers().find<NewsFeedController>().state().isSaving;
    // isSaving belongs to the controller, not to this view, so another write, such as a removal
    // started from a card, switches an open editor to the indicator too. The captured reference
    // requires the controller to outlive the binding.
    palvo::bind(this, [stack, indicator, content, &isSaving] { stack->setCurrentWidget(isSaving.value() ? indicator : content); });
}

void AddPostView::submit() {
    if (busy_) return;
    if (options_.isEdit) {
        // Set before the coroutine is called, because it may finish without suspending. If posting
        // is refused, for example, it sets busy_ back to false before returning; setting true
        // afterwards would leave the button dead.
        busy_ = true;
        palvo::runDetached(edit(this, form_->value(QStringLiteral("post")), options_), "Post editor");
        return;
    }
    // An empty post stops here, before busy_ is set, so the button can be pressed again once text
    // is entered.
    if (!form_->validate()) return;
    busy_ = true;
    palvo::runDetached(create(this, form_->value(QStringLiteral("post")), options_), "Post editor");
}

QCoro::Task<void> AddPostView::create(QPointer<AddPostView> view, QString content, Options options) {
    NewsFeedController& controller = palvo::controllers().find<NewsFeedController>();
    // The link is fetched across a suspension, during which the controller may go away, so the
    // second step goes through this guard and not the reference.
    QPointer<NewsFeedController> guard(&controller);
    bool written = false;
    // Checked before the link is requested, so a refused administrator causes no storage request
    // and isSaving is not raised.
    if (controller.ensureAllowed()) {
        const std::optional<QString> imageUrl = co_await controller.adminImageUrl(options.adminImageSource);
        if (imageUrl && guard)
            written = co_await guard->addNewPostEvent(content, palvo::clock::now(), options.adminName, *imageUrl, options.gymName);
    }
    if (!view) co_return;
    // Released before the close, which may destroy the view. After a failed write this lets the
    // user press the button again with the text intact.
    view->busy_ = false;
    if (written) palvo::PalvoDialogHandler::closeDialogOf(view);
}

QCoro::Task<void> AddPostView::edit(QPointer<AddPostView> view, QString content, Options options) {
    const bool written =
        co_await palvo::controllers().find<NewsFeedController>().editPostEvent(options.gymName, content, options.content, options.date);
    if (!view) co_return;
    view->busy_ = false;
    if (written) palvo::PalvoDialogHandler::closeDialogOf(view);
}
