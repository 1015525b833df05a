#pragma once

#include <QWidget>

class AllMembersController;
class MembersWidgetForNavigationLayer;
class QVBoxLayout;
class SelectedMemberController;
class StatisticsWidgetForNavigationLayer;

// The dashboard's Members page: the header with the member count and the statistics switch, and
// below it the member list with the selected member's page, or the statistics. The list is fetched
// each time the page is shown.
class MembersNavigationLayerPage : public QWidget {
    Q_OBJECT
public:
    explicit MembersNavigationLayerPage(QWidget* parent = nullptr);

    MembersWidgetForNavigationLayer* membersWidget() const { return membersWidget_; }
    StatisticsWidgetForNavigationLayer* statisticsWidget() const { return statisticsWidget_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    AllMembersController& members_;
    SelectedMemberController& selected_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    MembersWidgetForNavigationLayer* membersWidget_ = nullptr;
    StatisticsWidgetForNavigationLayer* statisticsWidget_ = nullptr;
};
