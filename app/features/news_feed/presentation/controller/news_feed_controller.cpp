/*
 * Runs the news writes for the pages and turns their outcome into a bool and, on failure, a
 * notice. Each event checks the restriction, raises isSaving, starts the repository call and lets
 * finishWrite await it and lower the flag. Publishing takes two calls: adminImageUrl raises
 * isSaving and leaves it raised when it returns a link, so addNewPostEvent has to follow to lower
 * it.
 */
#include "app/features/news_feed/presentation/controller/news_feed_controller.h"

#include "app/components/snack_bar/snackbar_type.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/common_datasources/notice.h"
#include "app/core/common_datasources/unreachable.h"
#include "app/features/news_feed/domain/news_feed_repository.h"
#include "app/localization/app_localizations.h"

namespace {

QString pick(const char* en, const char* ro) { return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro)); }

}  // namespace

NewsFeedController::NewsFeedController(std::shared_ptr<NewsFeedState> state, std::shared_ptr<NewsFeedRepository> repository)
    : state_(std::move(state)), repository_(std::move(repository)) {}

bool NewsFeedController::getIsAdminRestrictedOnNews() const {
    // An absent flag counts as not restricted, so posting is blocked only by an explicit true.
    return palvo::AdminRestrictionController::instance().getCurrentGymModel().blockPostNews.value_or(false);
}

bool NewsFeedController::ensureAllowed() const {
    if (!getIsAdminRestrictedOnNews()) return true;
    palvo::raiseNotice(palvo::SnackbarType::warning, palvo::appLocalizations().warning(),
                       pick("You are not allowed to post news in this gym.", "Nu ai dreptul să postezi știri în această sală."));
    return false;
}

// Static, with a guarded pointer, because the controller may be destroyed while the write is
// awaited. The result and the notice do not depend on it, so both still work when self is null.
QCoro::Task<bool> NewsFeedController::finishWrite(QPointer<NewsFeedController> self, QCoro::Task<void> write, Write kind) {
    bool written = false;
    palvo::FailedWrite failed;
    try {
        co_await std::move(write);
        written = true;
    } catch (const std::exception& error) {
        failed = palvo::failedWriteOf(error);
    }
    // Lowered on success and failure alike, before any notice is raised; otherwise the editor
    // would stay on its loading indicator.
    if (self) self->state_->isSaving.set(false);
    if (written) co_return true;
    QString message;
    switch (kind) {
    case Write::create: message = pick("The post could not be published.", "Postarea nu a putut fi publicată."); break;
    case Write::edit: message = pick("The post could not be edited.", "Postarea nu a putut fi editată."); break;
    case Write::remove: message = pick("The post could not be deleted.", "Postarea nu a putut fi ștearsă."); break;
    }
    palvo::raiseWriteFailure(failed, message);
    co_return false;
}

QCoro::Task<bool> NewsFeedController::addNewPostEvent(QString content, QDateTime date, QString adminName, QString imageUrl,
                                                      QString gymName) {
    if (!ensureAllowed()) {
        // The restriction may have changed since the link was requested, and on this path
        // finishWrite does not run to lower the flag.
        state_->isSaving.set(false);  // raised while the picture's link was asked for
        co_return false;
    }
    // Raised before the repository call, because a QCoro task starts running when it is called,
    // not when it is awaited.
    state_->isSaving.set(true);
    co_return co_await finishWrite(this, repository_->createNewPostApi(adminName, content, date, gymName, imageUrl),
                                   Write::create);
}

QCoro::Task<bool> NewsFeedController::editPostEvent(QString gymName, QString newContent, QString oldContent, palvo::Value date) {
    if (!ensureAllowed()) co_return false;
    state_->isSaving.set(true);
    co_return co_await finishWrite(this, repository_->editPostFromGym(gymName, newContent, oldContent, date), Write::edit);
}

QCoro::Task<bool> NewsFeedController::removePostEvent(QString content, palvo::Value date, QString gymName) {
    if (!ensureAllowed()) co_return false;
    state_->isSaving.set(true);
    co_return co_await finishWrite(this, repository_->removePostFromGym(content, date, gymName), Write::remove);
}

QCoro::Task<std::optional<QString>> NewsFeedController::adminImageUrl(QString imageSource) {
    // The post is pending from here: the link comes from file storage before the write starts.
    state_->isSaving.set(true);
    QPointer<NewsFeedController> self(this);
    std::optional<QString> link;
    bool unreachable = false;
    try {
        link = co_await repository_->getAdminImageUrl(imageSource);
    } catch (const std::exception& error) {
        unreachable = palvo::isUnreachable(error);
    }
    // The flag stays raised on purpose here. An empty link is treated like a missing one and falls
    // through to the failure path.
    if (link && !link->isEmpty()) co_return link;
    if (self) self->state_->isSaving.set(false);
    // A lookup that could not reach the service is reported as a write that was not sent; any
    // other failure, or an empty link, is reported as a missing profile picture.
    if (unreachable) {
        palvo::raiseWriteFailure(palvo::WriteOutcome::notSent, pick("The post could not be published.", "Postarea nu a putut fi publicată."));
    } else {
        palvo::raiseNotice(palvo::SnackbarType::error, palvo::appLocalizations().error_text(),
                           pick("The post could not be published: your profile picture could not be found.",
                                "Postarea nu a putut fi publicată: fotografia ta de profil nu a fost găsită."));
    }
    co_return std::nullopt;
}
