#pragma once

#include <QWidget>

class ProfileBodyPage;

// The route "/profile": the back button, the administrator's photo, name and e-mail as they were
// when the page was built, and the profile's body.
class ProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(QWidget* parent = nullptr);

    ProfileBodyPage* body() const { return body_; }

private:
    ProfileBodyPage* body_;
};
