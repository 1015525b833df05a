#pragma once

#include <QWidget>

#include "app/components/common_custom_widgts/sub_feature_presentation_container.h"

#include "app/features/members/presentation/widgets/statistics/members_statistics_source.h"

class QHBoxLayout;

// The Members page's statistics: the cards, the list of the chosen card and, when asked for, the
// active members; each panel as high as the window minus 220.
class StatisticsWidgetForNavigationLayer : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsWidgetForNavigationLayer(MembersStatisticsSource source, QWidget* parent = nullptr);

    QWidget* listPanel() const { return list_; }
    QWidget* activeMembersPanel() const { return active_; }

private:
    void setPanelHeights(int windowHeight);

    QHBoxLayout* row_;
    palvo::SubFeaturePresentationContainer* cards_ = nullptr;
    palvo::SubFeaturePresentationContainer* list_ = nullptr;
    palvo::SubFeaturePresentationContainer* active_ = nullptr;
    int panelHeight_ = 0;
};
