#pragma once

#include <QWidget>

class QVBoxLayout;
class SelectedMemberController;

// The selected member's page: photo, name and e-mail, the panel buttons and the removal button.
class MemberPage : public QWidget {
    Q_OBJECT
public:
    explicit MemberPage(SelectedMemberController& controller, QWidget* parent = nullptr);

    // Asks for confirmation, then removes the member from the gym.
    void confirmRemoval();

private:
    void rebuild();

    SelectedMemberController& controller_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
