/*
 * Loads check-in data from Firestore at two depths: all day documents of a gym, also arranged as a
 * year tree, or the access entries of one day. A failed read is turned into an empty result, so a
 * caller cannot tell it from a gym or day without check-ins except through the log. Picking the
 * days of a month works on records already loaded and reads nothing.
 */
#include "app/features/logistics/data/datasource/gym_history_datasource.h"

#include "app/core/environment_manager/environment_manager.h"

#include <QSet>

using palvo::CheckedInModel;

namespace {
const QString kCheckIn = QStringLiteral("check_in");
}

// The collection is taken from the environment manager once, at construction, and used for all
// later reads.
GymHistoryDatasource::GymHistoryDatasource() : gyms_(EnvironmentManager::instance().getGymsCollection()) {}

// The id is taken by value because the coroutine still needs it after the await, when a caller's
// string might be gone.
QCoro::Task<GymAccessHistory> GymHistoryDatasource::getGymAccessHistory(QString gymId) const {
    GymAccessHistory history;
    if (gymId.isEmpty()) co_return history;
    try {
        const palvo::QuerySnapshot snapshot = co_await gyms_.doc(gymId).collection(kCheckIn).get();
        history.days.reserve(snapshot.size());
        for (const palvo::DocumentSnapshot& doc : snapshot.docs()) history.days.push_back({doc.id(), doc.data()});
        showLogsInfo(QStringLiteral("Loaded %1 check-in days of %2").arg(history.days.size()).arg(gymId));
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while fetch gym all check in - Check-in section - \nError -> ") + QString::fromUtf8(e.what()));
        co_return history;
    }
    QStringList skipped;
    // Skipped ids are missing from the years only; their records stay in history.days.
    history.years = buildYearTree(history.days, &skipped);
    // A day id too short to cut would empty the whole history; it is left out of the tree alone.
    for (const QString& id : skipped)
        showLogsError(QStringLiteral("Skipped check-in day \"%1\": not a day id of the form dd_MM_yyyy").arg(id));
    co_return history;
}

// Keeps the order of days, not that of dayIds; an id without a loaded record adds nothing. With
// days 01_03_2024 and 02_03_2024 and only the second wanted, one record comes back. The set avoids
// a search through dayIds for each day.
std::vector<CheckInDayRecord> GymHistoryDatasource::stripDatesOnlyForThisMonth(const std::vector<CheckInDayRecord>& days,
                                                                                 const QStringList& dayIds) const {
    const QSet<QString> wanted(dayIds.cbegin(), dayIds.cend());
    std::vector<CheckInDayRecord> month;
    for (const CheckInDayRecord& day : days)
        if (wanted.contains(day.date)) month.push_back(day);
    return month;
}

QCoro::Task<std::vector<CheckedInModel>> GymHistoryDatasource::getGymHistoryForGivenDate(QString gymId, QString dayId) const {
    std::vector<CheckedInModel> entries;
    if (gymId.isEmpty()) co_return entries;
    try {
        const palvo::QuerySnapshot snapshot = co_await gyms_.doc(gymId)
                                                  .collection(kCheckIn)
                                                  .doc(dayId)
                                                  .collection(QStringLiteral("gym_access_entries"))
                                                  .orderBy(QStringLiteral("time_in"))
                                                  .get();
        entries.reserve(snapshot.size());
        for (const palvo::DocumentSnapshot& doc : snapshot.docs()) {
            // This inner try limits a conversion error to one entry, while the outer one handles
            // failure of the read as a whole.
            try {
                entries.push_back(CheckedInModel::fromQueryDocument(doc.data(), doc.path()));
            } catch (const std::exception& e) {
                showLogsError(QStringLiteral("Skipped unreadable check-in entry %1: %2").arg(doc.path(), QString::fromUtf8(e.what())));
            }
        }
        showLogsInfo(QStringLiteral("Successfully loaded data for date ") + dayId);
    } catch (const std::exception& e) {
        showLogsError(QStringLiteral("Error while fetch list of checkins for date: %1\nError %2").arg(dayId, QString::fromUtf8(e.what())));
        entries.clear();
    }
    co_return entries;
}
