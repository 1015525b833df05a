/*
 * Converts a snapshot's documents into a separate list first and assigns it to the state in one
 * step, so observers never see a half-filled list. Entries from the previous snapshot are not
 * merged in.
 */
#include "app/features/logistics/presentation/controller/logistics_controller.h"

LogisticsController::LogisticsController(std::shared_ptr<LogisticsState> state) : state_(std::move(state)) {}

void LogisticsController::updateListOfToday(const palvo::QuerySnapshot& snapshot) {
    std::vector<palvo::CheckedInModel> entries;
    entries.reserve(snapshot.size());
    for (const palvo::DocumentSnapshot& doc : snapshot.docs()) {
        try {
            entries.push_back(palvo::CheckedInModel::fromQueryDocument(doc.data(), doc.path()));
        } catch (const std::exception& e) {
            showLogsError(QStringLiteral("Skipped unreadable check-in entry %1: %2").arg(doc.id(), QString::fromUtf8(e.what())));
        }
    }
    state_->todayCheckIns.assign(std::move(entries));
}
