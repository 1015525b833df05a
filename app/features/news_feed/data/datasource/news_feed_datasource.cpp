/*
 * Changes the news list stored inside a gym's document and looks up picture links. Creating,
 * editing and removing each wrap their change in a function and pass it to one shared helper,
 * which reads the array, applies the function and writes the array back within a transaction.
 * Errors thrown on the way leave the helper, are logged by the calling method and thrown on.
 * Creating a post also starts a push notification, but only once the write has succeeded.
 */
#include "app/features/news_feed/data/datasource/news_feed_datasource.h"

#include "app/core/environment_manager/environment_manager.h"
#include "app/core/notifications_plugin/notification_center/notification_center.h"
#include "platform/async/async.h"
#include "platform/firestore/transaction.h"
#include "platform/storage/storage.h"

#include <functional>

namespace {

using palvo::Value;
using palvo::ValueArray;
using palvo::ValueMap;

const QString kNews = QStringLiteral("news");

// Posts are found by content and date together. The date is compared as a stored value, so callers
// must pass the value as it was read; entries that are not maps, or lack either field, do not
// match.
bool matches(const Value& item, const QString& content, const Value& date) {
    if (!item.isMap()) return false;
    const Value* c = item.toMap().find(QStringLiteral("content"));
    const Value* d = item.toMap().find(QStringLiteral("date"));
    return c && d && c->isString() && c->toString() == content && *d == date;
}

// Reads gyms/<gymName>, changes its "news" array and writes it back in one transaction.
QCoro::Task<void> rewriteNews(QString gymName, std::function<void(ValueArray&)> change) {
    const palvo::DocumentReference gym = EnvironmentManager::instance().getGymsCollection().doc(gymName);
    // Functions are built before the co_await: g++ 12 mishandles temporaries inside one.
    const std::function<QCoro::Task<void>(palvo::Transaction&)> body = [&](palvo::Transaction& t) -> QCoro::Task<void> {
        // The read comes before the update because Firestore transactions require reads to precede
        // writes.
        const palvo::DocumentSnapshot snapshot = co_await t.get(gym);
        if (!snapshot.exists())
            throw palvo::FirestoreError(palvo::FirestoreError::Code::NotFound, "no gym document " + gym.path());
        // A missing or null field counts as an empty list, so a gym's first post can be added.
        // Another type throws instead of being overwritten.
        const Value* stored = snapshot.field(kNews);
        ValueArray news;
        if (stored && stored->isArray()) news = stored->toArray();
        else if (stored && !stored->isNull())
            throw palvo::FirestoreError(palvo::FirestoreError::Code::FailedPrecondition,
                                        gym.path() + " holds \"news\" that is not a list");
        // Firestore may run a transaction's body again after a conflict, so a change must work on
        // the array it is given and carry nothing over from an earlier run. If it throws, the
        // update below is not reached.
        change(news);
        palvo::WriteData data;
        data.set(kNews, Value(news));
        // The update names just the news field, so the document's other fields stay as they are.
        t.update(gym, data);
    };
    // The body refers to gym and change by reference; awaiting here keeps both alive in this
    // coroutine until the transaction ends.
    co_await palvo::Firestore::instance().runTransaction(body);
}

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

}  // namespace

ValueMap NewsFeedDatasource::post(const QString& content, const QDateTime& date, const QString& adminName,
                                  const QString& imageUrl) {
    const qint64 ms = date.toMSecsSinceEpoch();
    // Rounds down for times before 1970 too, so the nanoseconds never become negative. For 1500 ms
    // this gives 1 second and 500,000,000 ns; for -1 ms it gives -1 second and 999,000,000 ns,
    // where plain division would give 0 and a negative rest.
    const std::int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    const palvo::Timestamp stamp{seconds, std::int32_t((ms - seconds * 1000) * 1'000'000)};
    return ValueMap{{"content", content}, {"date", stamp}, {"adminName", adminName}, {"imageUrl", imageUrl}};
}

QCoro::Task<void> NewsFeedDatasource::createNewPostApi(QString adminName, QString content, QDateTime date,
                                                       QString gymName, QString imageUrl) {
    const ValueMap added = post(content, date, adminName, imageUrl);
    try {
        const std::function<void(ValueArray&)> change = [&added](ValueArray& news) {
            news.insert(news.begin(), Value(added));
            // Checked after the insert: ten stored posts become eleven, and the last is dropped to
            // return to ten.
            if (news.size() > std::size_t(kMaxPosts)) news.pop_back();
        };
        co_await rewriteNews(gymName, change);
        showLogsInfo("Created new post successfully -- " + gymName);
    } catch (const std::exception& error) {
        showLogsError("Failed to write new post \nWith error: " + errorText(error) + "!");
        // Throwing on also skips the notification below, so a post that was not stored is not
        // announced.
        throw;
    }
    // Started outside the try block and not awaited, so the caller's task finishes without waiting
    // for the sending.
    palvo::runDetached(palvo::NotificationCenter::instance().sendMultiplePushNotifications(content, gymName, gymName),
                       "Topic notification");
}

QCoro::Task<void> NewsFeedDatasource::editPostFromGym(QString gymName, QString newContent, QString oldContent,
                                                      Value date) {
    try {
        const std::function<void(ValueArray&)> change = [&](ValueArray& news) {
            // Local to the function, so it starts as false again if the transaction repeats the
            // change.
            bool matched = false;
            for (Value& item : news) {
                if (!matches(item, oldContent, date)) continue;
                // Only the content is replaced; the date and the position in the list stay. The
                // loop goes on after a match, so duplicates with the same content and date are
                // edited too.
                item.toMap()[QStringLiteral("content")] = newContent;
                matched = true;
            }
            // Changed or deleted meanwhile: writing the list back unchanged would report an edit that never happened.
            if (!matched) throw palvo::FirestoreError(palvo::FirestoreError::Code::NotFound, "no post matched");
        };
        co_await rewriteNews(gymName, change);
        showLogsInfo("Edited post successfully! -- " + gymName);
    } catch (const std::exception& error) {
        showLogsError("Failed to rewrite post \nWith error: " + errorText(error) + "!");
        throw;
    }
}

QCoro::Task<void> NewsFeedDatasource::removePostFromGym(QString content, Value date, QString gymName) {
    try {
        const std::function<void(ValueArray&)> change = [&](ValueArray& news) {
            // Unlike an edit, a removal that matches nothing is no failure: the list is written
            // back as it was, and removing a post that is already gone succeeds.
            std::erase_if(news, [&](const Value& item) { return matches(item, content, date); });
        };
        co_await rewriteNews(gymName, change);
        showLogsInfo("Removed post successfully! -- " + gymName);
    } catch (const std::exception& error) {
        showLogsError("Failed to delete post \nWith error: " + errorText(error) + "!");
        throw;
    }
}

QCoro::Task<QString> NewsFeedDatasource::getAdminImageUrl(QString imageSource) {
    try {
        // Awaited inside the try block so that a failed lookup is caught and logged here before it
        // reaches the caller.
        co_return co_await palvo::Storage::instance().getDownloadURL(imageSource);
    } catch (const std::exception& error) {
        showLogsError("Failed to get the administrator's picture \nWith error: " + errorText(error) + "!");
        throw;
    }
}
