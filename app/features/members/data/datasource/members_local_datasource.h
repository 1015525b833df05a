#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "app/core/common_models/member.h"
#include "app/core/common_models/pie_chart_statistics_model.h"
#include "app/core/common_models/subscription_mini_model.h"

// The rules behind the member statistics. Each call reads "now" once from the clock, so every
// member of one list is judged against the same moment, and sorts stably, so members with equal
// dates keep the order of the member list.
class MembersLocalDatasource {
public:
    // Birthdays from today to 60 days ahead within this year, soonest first.
    std::vector<palvo::MemberModel> getNextBirthdays(const std::vector<palvo::MemberModel>& members) const;
    // Active members whose next payment lies less than 7 days ahead (or earlier today).
    std::vector<palvo::MemberModel> getExpiringSubscriptions(const std::vector<palvo::MemberModel>& members) const;
    // Next payment before today.
    std::vector<palvo::MemberModel> getExpiredSubscriptions(const std::vector<palvo::MemberModel>& members) const;
    // Next payment today or later, or none at all.
    std::vector<palvo::MemberModel> getActiveSubscriptions(const std::vector<palvo::MemberModel>& members) const;
    // Each member's summary in order; the empty one for a member without.
    std::vector<palvo::SubscriptionMiniModel> getActiveUsersGymModels(const std::vector<palvo::MemberModel>& members) const;
    // One slice per subscription type name, largest share first.
    std::vector<palvo::PieChartStatisticsModel> collectActiveMembersStatistics(
        const std::vector<palvo::SubscriptionMiniModel>& summaries) const;
    // The list without the first member with this id.
    std::vector<palvo::MemberModel> updateMembersListWhenMemberDelete(const std::vector<palvo::MemberModel>& members,
                                                                      const QString& memberId) const;

    // This year's birthday of a member: the month and day of the birth date in the year of `today`
    // (29 February gives 1 March in a year without it); today when the birth date is absent.
    static QDate birthdayThisYear(const palvo::MemberModel& member, const QDate& today);
    // The start of the day of the next payment; `now` when it is absent.
    static QDateTime nextPayment(const palvo::MemberModel& member, const QDateTime& now);
};
