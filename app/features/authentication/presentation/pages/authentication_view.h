#pragma once

#include <QWidget>

class LoginAreaWidget;
class PalvoLogoAndTextLogo;

// The page of route "/authentication": the logo block beside the sign-in form, or the form alone
// on a narrow (mobile) window.
class AuthenticationView : public QWidget {
    Q_OBJECT
public:
    explicit AuthenticationView(QWidget* parent = nullptr);

    LoginAreaWidget* loginArea() const { return loginArea_; }
    PalvoLogoAndTextLogo* logo() const { return logo_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();

    PalvoLogoAndTextLogo* logo_;
    LoginAreaWidget* loginArea_;
};
