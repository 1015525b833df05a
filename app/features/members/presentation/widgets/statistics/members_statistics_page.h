#pragma once

#include <QWidget>

#include "app/features/members/presentation/widgets/statistics/members_statistics_source.h"

class QVBoxLayout;

// The statistics' cards: upcoming birthdays and expiring subscriptions (when there are any), the
// active and the inactive members out of all; the chosen card is outlined, a tap chooses another.
// Recomputes the statistics when it is set up.
class MembersStatisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit MembersStatisticsPage(MembersStatisticsSource source, QWidget* parent = nullptr);

private:
    QVBoxLayout* column_;
};
