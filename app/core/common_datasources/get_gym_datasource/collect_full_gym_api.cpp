#include "app/core/common_datasources/get_gym_datasource/collect_full_gym_api.h"

#include "app/core/common_datasources/log_text.h"
#include "app/core/common_datasources/notice.h"
#include "app/core/environment_manager/environment_manager.h"

#include <exception>

namespace palvo {

CollectFullGymApi& CollectFullGymApi::shared() {
    static CollectFullGymApi api;
    return api;
}

QCoro::Task<QList<GymFullModel>> CollectFullGymApi::getAllGyms() {
    QList<GymFullModel> gyms;
    try {
        const QuerySnapshot snapshot = co_await EnvironmentManager::instance().getGymsCollection().get();
        for (const DocumentSnapshot& document : snapshot.docs()) {
            // One malformed gym must not hide every other gym from the console.
            try {
                gyms << GymFullModel::fromDocumentSnapshot(document.data(), document.path(),
                                                                  GymReadFlags::all());
            } catch (const std::exception& error) {
                showLogsError(QString("Skipped gym document %1: %2").arg(document.path(), error.what()));
            }
        }
    } catch (const std::exception& error) {
        showLogsError(QString("Error ") + error.what());
        raiseNotice(SnackbarType::warning, &AppLocalizations::warning,
                    &AppLocalizations::something_went_wrong);
        throw;
    }
    co_return gyms;
}

QCoro::Task<QList<GymFullModel>> CollectFullGymApi::collectAndSortGivenGyms(QStringList names) {
    const QList<GymFullModel> all = co_await getAllGyms();
    QList<GymFullModel> kept;
    for (const GymFullModel& gym : all) {
        if (names.contains(gym.name.value_or(QString()))) kept << gym;
    }
    showLogsInfo("Collected gyms -> " + listLogText(names));
    co_return kept;
}

}  // namespace palvo
