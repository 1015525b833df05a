#include "app/features/dashboard/data/datasource/dashboard_datasource.h"

#include <QDateTime>

#include "platform/clock/clock.h"

namespace {

constexpr qint64 kPresenceMinutes = 75;

std::optional<int> twoDigits(const QString& text, int at) {
    if (text.size() < at + 2 || !text[at].isDigit() || !text[at + 1].isDigit()) return std::nullopt;
    return text[at].digitValue() * 10 + text[at + 1].digitValue();
}

bool isAbsentOrNull(const palvo::Value* value) { return value == nullptr || value->isNull(); }

}  // namespace

std::optional<int> entryMinutes(const QString& timeIn) {
    const auto hours = twoDigits(timeIn, 0);
    const auto minutes = twoDigits(timeIn, 3);
    if (!hours || !minutes) return std::nullopt;
    return *hours * 60 + *minutes;
}

int DashboardDatasource::loadActiveMembersData(const palvo::QuerySnapshot& snapshot) const {
    if (snapshot.empty()) {
        showLogsInfo(QStringLiteral("No check-in entries today; active members -> 0"));
        return 0;
    }
    // Wall-clock arithmetic within today: local date conversions per entry would cost more than the
    // whole rule. On a day whose clocks move (daylight saving) wall-clock minutes are not elapsed
    // minutes, so that day takes the real local times.
    const QDateTime now = palvo::clock::now();
    const qint64 nowMs = now.time().msecsSinceStartOfDay();
    const QDate today = now.date();
    const bool clocksMoveToday =
        today.startOfDay().offsetFromUtc() != today.addDays(1).startOfDay().offsetFromUtc();
    int count = 0;
    for (const palvo::DocumentSnapshot& doc : snapshot.docs()) {
        const palvo::Value* timeIn = doc.field(QStringLiteral("time_in"));
        if (isAbsentOrNull(timeIn)) continue;
        if (!timeIn->isString()) {
            showLogsInfo(QStringLiteral("Error processing check-in entries: time_in of %1 is not text").arg(doc.id()));
            continue;
        }
        const QString text = timeIn->toString();
        if (text.isEmpty()) continue;
        // A malformed time skips its entry only: one bad document must not hide everyone after it.
        const auto entered = entryMinutes(text);
        if (!entered) {
            showLogsInfo(QStringLiteral("Error processing check-in entries: time_in \"%1\" of %2 is not HH:mm").arg(text, doc.id()));
            continue;
        }
        const qint64 wholeMinutes =  // truncated toward zero
            clocksMoveToday
                ? QDateTime(today.addDays(*entered / 1440), QTime(*entered % 1440 / 60, *entered % 60)).msecsTo(now) / 60000
                : (nowMs - qint64(*entered) * 60000) / 60000;
        if (wholeMinutes < kPresenceMinutes && isAbsentOrNull(doc.field(QStringLiteral("time_out")))) ++count;
    }
    showLogsInfo(QStringLiteral("Update active members from collection -> %1").arg(count));
    return count;
}
