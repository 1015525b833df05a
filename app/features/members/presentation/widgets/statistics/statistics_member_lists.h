#pragma once

#include <QDateTime>
#include <QScrollArea>
#include <functional>
#include <vector>

#include "app/core/common_models/member.h"

class QVBoxLayout;
struct MembersStatisticsSource;

// A list of members as cards: the name, a date without the year, the e-mail and an icon. Follows
// the list it reads.
class StatisticsMemberList : public QScrollArea {
    Q_OBJECT
public:
    using Members = std::function<std::vector<palvo::MemberModel>()>;
    using DateOf = std::function<QDateTime(const palvo::MemberModel&)>;

    StatisticsMemberList(Members members, DateOf dateOf, QString iconPath, QWidget* parent = nullptr);

    int rowCount() const;

private:
    QVBoxLayout* rows_;
};

// The members with a birthday soon, with their birthday.
class UpcomingBirthdayListWidget : public StatisticsMemberList {
    Q_OBJECT
public:
    explicit UpcomingBirthdayListWidget(const MembersStatisticsSource& source, QWidget* parent = nullptr);
};

// The members whose subscription is about to expire, with their next payment.
class ExpiringSubscriptionCardsWidget : public StatisticsMemberList {
    Q_OBJECT
public:
    explicit ExpiringSubscriptionCardsWidget(const MembersStatisticsSource& source, QWidget* parent = nullptr);
};

// The active members, with their next payment.
class ActiveMembersListWidget : public StatisticsMemberList {
    Q_OBJECT
public:
    explicit ActiveMembersListWidget(const MembersStatisticsSource& source, QWidget* parent = nullptr);
};

// The members whose subscription has expired, with their next payment.
class InactiveMembersListWidget : public StatisticsMemberList {
    Q_OBJECT
public:
    explicit InactiveMembersListWidget(const MembersStatisticsSource& source, QWidget* parent = nullptr);
};
