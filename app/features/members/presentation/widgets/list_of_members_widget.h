#pragma once

#include "platform/reactive/subscription.h"

#include <QWidget>

class AllMembersController;
class MembersListModel;
class MembersSearchProxy;
class QLabel;
class QListView;
class QStackedWidget;
class SelectedMemberController;

namespace palvo {
class RegularTextField;
}

// The search field and the list of the gym's members; a tap on a member opens the member's page.
class ListOfMembersWidget : public QWidget {
    Q_OBJECT
public:
    ListOfMembersWidget(AllMembersController& members, SelectedMemberController& selected, QWidget* parent = nullptr);

    QListView* view() const { return view_; }
    MembersSearchProxy* proxy() const { return proxy_; }
    palvo::RegularTextField* searchField() const { return search_; }
    // Opens the member of a row of the view (what a click does).
    void openRow(int row);

private:
    void showListOrEmptyText();

    AllMembersController& members_;
    SelectedMemberController& selected_;
    MembersListModel* model_;
    MembersSearchProxy* proxy_;
    palvo::RegularTextField* search_;
    QStackedWidget* stack_;
    QListView* view_;
    QLabel* empty_;
    palvo::Subscription listChanged_;
};
