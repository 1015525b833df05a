#pragma once

#include "app/core/logger/logger_mixin.h"
#include "app/features/logistics/presentation/controller/logistics_state.h"
#include "platform/firestore/snapshot.h"
#include "platform/registry/controller.h"

#include <memory>

// Keeps today's check-in list; the dashboard's live feed is its only writer.
class LogisticsController : public palvo::Controller, private LoggerMixin {
    Q_OBJECT
public:
    explicit LogisticsController(std::shared_ptr<LogisticsState> state);

    LogisticsState& state() const { return *state_; }

    // Replaces the list with one entry per readable document, in the snapshot's order, and always
    // notifies (equal content still redraws). A document that cannot be read is logged and left
    // out, so one bad entry never freezes the list.
    void updateListOfToday(const palvo::QuerySnapshot& snapshot);

private:
    std::shared_ptr<LogisticsState> state_;
};
