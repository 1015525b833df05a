/*
 * Reads the whole gym collection on each call and hands out all of it or one group. Both public
 * reads share a private read that parses every document on its own and keeps the ids of those that
 * failed. The full list goes out without them, while a group that contains one is refused.
 */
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

QCoro::Task<CollectFullGymApi::GymsRead> CollectFullGymApi::readGyms() {
    GymsRead read;
    try {
        const QuerySnapshot snapshot = co_await EnvironmentManager::instance().getGymsCollection().get();
        for (const DocumentSnapshot& document : snapshot.docs()) {
            // One malformed gym must not hide every other gym from the console.
            try {
                read.gyms << GymFullModel::fromDocumentSnapshot(document.data(), document.path(), GymReadFlags::all());
            } catch (const std::exception& error) {
                showLogsError(QString("Skipped gym document %1: %2").arg(document.path(), error.what()));
                // There is no model to take a name from here, so the id is what the group check
                // compares with the requested names.
                read.unreadable << document.id();
            }
        }
    } catch (const std::exception& error) {
        // This throws GymsReadError out of the handler, so the co_return below is reached only
        // after the collection was read.
        failed(QString::fromUtf8(error.what()));
    }
    co_return read;
}

void CollectFullGymApi::failed(const QString& error) const {
    showLogsError("Error " + error);
    raiseNotice(SnackbarType::warning, &AppLocalizations::warning, &AppLocalizations::something_went_wrong);
    throw GymsReadError(error.toStdString());
}

QCoro::Task<QList<GymFullModel>> CollectFullGymApi::getAllGyms() {
    const GymsRead read = co_await readGyms();
    co_return read.gyms;
}

QCoro::Task<QList<GymFullModel>> CollectFullGymApi::collectAndSortGivenGyms(QStringList names) {
    const GymsRead read = co_await readGyms();
    // Leaving out a gym of the group would act on part of it as if it were the whole.
    for (const QString& id : read.unreadable)
        if (names.contains(id)) failed(QString("the gym document %1 cannot be read").arg(id));
    QList<GymFullModel> kept;
    // The loop follows the gyms, not `names`: {"B", "A"} against gyms A, B, C gives A, B, and a
    // repeated name adds no second copy.
    for (const GymFullModel& gym : read.gyms) {
        if (names.contains(gym.name.value_or(QString()))) kept << gym;
    }
    showLogsInfo("Collected gyms -> " + listLogText(names));
    co_return kept;
}

}  // namespace palvo
