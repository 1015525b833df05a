/*
 * Joins a query listener with a repeating timer by keeping the newest snapshot and replaying it on
 * each tick. A snapshot that arrives before the first tick is held in latest_ until that tick.
 */
#include "app/features/dashboard/presentation/controller/check_in_feed.h"

CheckInFeed::CheckInFeed(const palvo::Query& query, EventHandler onEvent, ErrorHandler onError)
    : onEvent_(std::move(onEvent)), tick_(kTick) {
    QObject::connect(&tick_, &palvo::Timer::tick, [this] {
        ticked_ = true;
        emitLatest();
    });
    registration_ = query.onSnapshot([this, onError = std::move(onError)](const palvo::QuerySnapshot& snapshot,
                                                                         const std::optional<palvo::FirestoreError>& error) {
        // An error leaves latest_ in place, so ticks go on replaying the last good snapshot.
        if (error) {
            onError(*error);
            return;
        }
        latest_ = snapshot;
        emitLatest();
    });
    tick_.start();
}

CheckInFeed::~CheckInFeed() { cancel(); }

void CheckInFeed::cancel() {
    registration_.remove();
    tick_.stop();
}

void CheckInFeed::emitLatest() {
    if (ticked_ && latest_) onEvent_(*latest_);
}
