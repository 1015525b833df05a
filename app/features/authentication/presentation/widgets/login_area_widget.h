#pragma once

#include <QWidget>
#include <memory>

struct AuthenticationState;
class QPushButton;

namespace palvo {
class PalvoRegularButton;
}

// The sign-in form in its rounded box; while a sign-in runs, only the loading indicator.
class LoginAreaWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoginAreaWidget(QWidget* parent = nullptr);

    QPushButton* signInButton() const;
    QPushButton* resetLink() const { return resetLink_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void submit();
    void openPasswordReset();

    std::shared_ptr<AuthenticationState> state_;
    palvo::PalvoRegularButton* signIn_ = nullptr;
    QPushButton* resetLink_ = nullptr;
};
