#pragma once

#include <QWidget>

class SelectedMemberController;
class QVBoxLayout;

// Adds sessions to or removes them from the member's prepaid count.
class SessionDecrementWidget : public QWidget {
    Q_OBJECT
public:
    explicit SessionDecrementWidget(SelectedMemberController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    SelectedMemberController& controller_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
