#pragma once

#include <QWidget>

#include "app/features/members/presentation/widgets/statistics/members_statistics_source.h"

class QVBoxLayout;

// The mix of the active members' subscriptions: the pie chart, its legend, the best-seller summary
// and the button that shows the active members beside it. Empty while there are no slices.
class ActiveMembersStatisticsView : public QWidget {
    Q_OBJECT
public:
    explicit ActiveMembersStatisticsView(MembersStatisticsSource source, QWidget* parent = nullptr);

private:
    QVBoxLayout* column_;
};
