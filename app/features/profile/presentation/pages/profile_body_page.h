#pragma once

#include <QWidget>

class SelectGymColumn;

// The profile's two columns: the administrator's details on the left; the links, the password
// reset, the log-out and the gym selector on the right.
class ProfileBodyPage : public QWidget {
    Q_OBJECT
public:
    explicit ProfileBodyPage(QWidget* parent = nullptr);

    SelectGymColumn* gymSelector() const { return gymSelector_; }
    // Asks whether to log out; "Confirm" ends the session.
    void openLogOutConfirmation();
    void openPasswordReset();

private:
    SelectGymColumn* gymSelector_;
};
