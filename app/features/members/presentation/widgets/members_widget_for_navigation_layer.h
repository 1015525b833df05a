#pragma once

#include <QWidget>

class AllMembersController;
class ListOfMembersWidget;
class QHBoxLayout;
class SelectedMemberController;

namespace palvo {
class SubFeaturePresentationContainer;
}

// The member list, and beside it the selected member's page and the open panel of that member.
class MembersWidgetForNavigationLayer : public QWidget {
    Q_OBJECT
public:
    MembersWidgetForNavigationLayer(AllMembersController& members, SelectedMemberController& selected,
                                    QWidget* parent = nullptr);

    ListOfMembersWidget* list() const { return list_; }
    QWidget* memberPage() const;   // null while no member is selected
    QWidget* memberPanel() const;  // null while no panel is open

private:
    void showPanels();
    int panelHeight() const;

    SelectedMemberController& selected_;
    QHBoxLayout* row_;
    QWidget* panelPlace_ = nullptr;
    ListOfMembersWidget* list_;
    palvo::SubFeaturePresentationContainer* listPanel_;
    palvo::SubFeaturePresentationContainer* pagePanel_ = nullptr;
    palvo::SubFeaturePresentationContainer* detailPanel_ = nullptr;
    // What the two right-hand panels show now; they are rebuilt only when it changes.
    QString shownId_;
    bool shownMember_ = false;
    int shownIndex_ = -2;
    int windowHeight_ = 0;
};
