#pragma once

#include <QWidget>

class SelectedMemberController;
class QVBoxLayout;

// The gym's subscription types as cards to choose from, with the arrow to the period page.
class SelectSubscriptionPage : public QWidget {
    Q_OBJECT
public:
    explicit SelectSubscriptionPage(SelectedMemberController& controller, QWidget* parent = nullptr);
    // What the arrow does: on to the period when a card is chosen, else the warning.
    void onNextPressed();

private:
    void rebuild();
    SelectedMemberController& controller_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
