/*
 * Filters, sorts and summarises member lists in memory and hands back new lists. The three
 * subscription lists share one path: each reads the clock, then byNextPayment resolves a date per
 * member through nextPayment, keeps those its predicate accepts and sorts them soonest first. The
 * birthday list does the same with birthdayThisYear. The pie chart takes two steps:
 * getActiveUsersGymModels yields one summary per member, and collectActiveMembersStatistics counts
 * those by title.
 */
#include "app/features/members/data/datasource/members_local_datasource.h"

#include <algorithm>
#include <functional>

#include "app/core/common_algorithms/color_randomize.h"
#include "platform/clock/clock.h"

using palvo::MemberModel;

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kBirthdayDays = 60;
// Compared with truncated days, so 6 lets in anything under 7 full days. At 15:00 on 10 May, a
// payment on 17 May at 00:00 is 6 days 9 hours away, counts as 6 and is kept; one on 18 May counts
// as 7 and is dropped.
constexpr qint64 kExpiringDays = 6;

// Whole days between two moments, truncated toward zero.
qint64 wholeDays(const QDateTime& from, const QDateTime& to) { return from.msecsTo(to) / kDayMs; }

// A payment due today stands at 00:00 and so is normally already past; the date comparison keeps
// that member active until the day ends.
bool isActive(const QDateTime& next, const QDateTime& now) { return next > now || next.date() == now.date(); }

std::vector<MemberModel> byNextPayment(const std::vector<MemberModel>& members, const QDateTime& now,
                                       const std::function<bool(const QDateTime& next)>& keep) {
    std::vector<MemberModel> kept;
    for (const MemberModel& member : members)
        if (keep(MembersLocalDatasource::nextPayment(member, now))) kept.push_back(member);
    // The comparator resolves the dates again with the same `now`. Reading the clock here instead
    // would let a member without a date change place during the sort.
    std::stable_sort(kept.begin(), kept.end(), [&](const MemberModel& a, const MemberModel& b) {
        return MembersLocalDatasource::nextPayment(a, now) < MembersLocalDatasource::nextPayment(b, now);
    });
    return kept;
}

}  // namespace

QDate MembersLocalDatasource::birthdayThisYear(const MemberModel& member, const QDate& today) {
    if (!member.date_of_birth || !member.date_of_birth->isValid()) return today;
    const QDate birth = *member.date_of_birth;
    const QDate date(today.year(), birth.month(), birth.day());
    // Born on 29 February 1996, seen in 2025: 29 February 2025 is invalid, so the result is 1
    // March 2025.
    return date.isValid() ? date : QDate(today.year(), 3, 1);
}

QDateTime MembersLocalDatasource::nextPayment(const MemberModel& member, const QDateTime& now) {
    if (member.subscription && member.subscription->next_payment && member.subscription->next_payment->isValid())
        return member.subscription->next_payment->startOfDay();
    // A member without a valid date therefore counts as due at this moment: active and expiring,
    // never expired.
    return now;
}

std::vector<MemberModel> MembersLocalDatasource::getNextBirthdays(const std::vector<MemberModel>& members) const {
    const QDate today = palvo::clock::now().date();
    std::vector<MemberModel> kept;
    for (const MemberModel& member : members) {
        const qint64 days = wholeDays(today.startOfDay(), birthdayThisYear(member, today).startOfDay());
        // A birthday already past gives a negative number and is not carried into next year: on 20
        // December, 5 January means the one of the same year. A member without a birth date gives
        // 0 and is kept.
        if (days >= 0 && days <= kBirthdayDays) kept.push_back(member);
    }
    std::stable_sort(kept.begin(), kept.end(), [&](const MemberModel& a, const MemberModel& b) {
        return birthdayThisYear(a, today) < birthdayThisYear(b, today);
    });
    return kept;
}

std::vector<MemberModel> MembersLocalDatasource::getExpiringSubscriptions(const std::vector<MemberModel>& members) const {
    const QDateTime now = palvo::clock::now();
    return byNextPayment(members, now,
                         [&](const QDateTime& next) { return isActive(next, now) && wholeDays(now, next) <= kExpiringDays; });
}

std::vector<MemberModel> MembersLocalDatasource::getExpiredSubscriptions(const std::vector<MemberModel>& members) const {
    const QDateTime now = palvo::clock::now();
    return byNextPayment(members, now, [&](const QDateTime& next) { return !isActive(next, now); });
}

std::vector<MemberModel> MembersLocalDatasource::getActiveSubscriptions(const std::vector<MemberModel>& members) const {
    const QDateTime now = palvo::clock::now();
    return byNextPayment(members, now, [&](const QDateTime& next) { return isActive(next, now); });
}

std::vector<palvo::SubscriptionMiniModel> MembersLocalDatasource::getActiveUsersGymModels(
    const std::vector<MemberModel>& members) const {
    std::vector<palvo::SubscriptionMiniModel> summaries;
    summaries.reserve(members.size());
    for (const MemberModel& member : members) summaries.push_back(member.subscription.value_or(palvo::SubscriptionMiniModel{}));
    return summaries;
}

std::vector<palvo::PieChartStatisticsModel> MembersLocalDatasource::collectActiveMembersStatistics(
    const std::vector<palvo::SubscriptionMiniModel>& summaries) const {
    std::vector<palvo::PieChartStatisticsModel> slices;
    for (const palvo::SubscriptionMiniModel& summary : summaries) {
        const QString title = summary.subscriptionTypeName.value_or(QString());
        // Summaries without a type name share the slice with the empty title.
        auto found = std::find_if(slices.begin(), slices.end(), [&](const auto& slice) { return slice.title == title; });
        if (found == slices.end()) slices.push_back({.title = title, .numberOfAppearances = 1});
        else ++found->numberOfAppearances;
    }
    const double total = double(summaries.size());
    for (palvo::PieChartStatisticsModel& slice : slices) {
        // No division by zero: without summaries there are no slices to visit. Three "A" and one
        // "B" give 75 and 25.
        slice.percentage = double(slice.numberOfAppearances) / total * 100;
        slice.colorHex = palvo::ColorRandomize::instance().randomColorHex();
    }
    std::stable_sort(slices.begin(), slices.end(), [](const auto& a, const auto& b) { return a.percentage > b.percentage; });
    return slices;
}

std::vector<MemberModel> MembersLocalDatasource::updateMembersListWhenMemberDelete(const std::vector<MemberModel>& members,
                                                                                  const QString& memberId) const {
    std::vector<MemberModel> copy = members;
    const auto found = std::find_if(copy.begin(), copy.end(), [&](const MemberModel& m) { return m.id == memberId; });
    if (found != copy.end()) copy.erase(found);
    return copy;
}
