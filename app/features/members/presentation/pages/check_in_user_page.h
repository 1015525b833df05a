#pragma once

#include <QWidget>

class SelectedMemberController;
class QVBoxLayout;

// The check-in panel: the manual check-in of the member and, for prepaid sessions, their adjustment.
class CheckInUserPage : public QWidget {
    Q_OBJECT
public:
    explicit CheckInUserPage(SelectedMemberController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    SelectedMemberController& controller_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
