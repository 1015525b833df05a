#pragma once

#include <QWidget>

class QVBoxLayout;

namespace palvo {
class PalvoForm;
class RegularTextField;
}  // namespace palvo

// The form at the bottom of the dashboard's left panel that enrols an existing account by e-mail.
class AddMemberViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit AddMemberViewWidget(QWidget* parent = nullptr);

    palvo::RegularTextField* emailField() const { return email_; }
    // What a press of "Add member" does: validates, then enrols the address typed.
    void onAddPressed();

private:
    void showAction();

    palvo::PalvoForm* form_;
    palvo::RegularTextField* email_;
    QWidget* actionHost_;
    QVBoxLayout* actionLayout_;
};
