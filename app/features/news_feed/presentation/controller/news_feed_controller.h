#pragma once

#include "app/features/news_feed/presentation/controller/news_feed_state.h"
#include "platform/registry/controller.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class NewsFeedRepository;

// The gym's news posts: publishing, editing and deleting. Each event is refused with a notice when
// the administrator may not post news in the current gym, answers whether the post was written,
// and tells the administrator with a notice when it was not.
class NewsFeedController : public palvo::Controller {
    Q_OBJECT
public:
    NewsFeedController(std::shared_ptr<NewsFeedState> state, std::shared_ptr<NewsFeedRepository> repository);

    NewsFeedState& state() const { return *state_; }

    QCoro::Task<bool> addNewPostEvent(QString content, QDateTime date, QString adminName, QString imageUrl, QString gymName);
    // The posts with this date and this old content get the new content.
    QCoro::Task<bool> editPostEvent(QString gymName, QString newContent, QString oldContent, palvo::Value date);
    QCoro::Task<bool> removePostEvent(QString content, palvo::Value date, QString gymName);
    // The download link of the administrator's picture, or none (with a notice) when there is none or
    // file storage cannot be reached. Raises isSaving: the post is pending from this step on.
    QCoro::Task<std::optional<QString>> adminImageUrl(QString imageSource);

    // blockPostNews of the administrator's entry for the current gym; false when absent.
    bool getIsAdminRestrictedOnNews() const;
    // The opposite, telling the administrator with a notice when posting is forbidden.
    bool ensureAllowed() const;

private:
    enum class Write { create, edit, remove };
    // Awaits a started write with isSaving raised; answers whether it landed.
    static QCoro::Task<bool> finishWrite(QPointer<NewsFeedController> self, QCoro::Task<void> write, Write kind);

    std::shared_ptr<NewsFeedState> state_;
    std::shared_ptr<NewsFeedRepository> repository_;
};
