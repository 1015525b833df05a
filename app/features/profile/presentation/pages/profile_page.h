#pragma once

#include <QWidget>

class ProfileBodyPage;
namespace palvo {
class ProfileHeader;
}

// The route "/profile": the back button, the administrator's photo, name and e-mail (following every
// re-read of the administrator, so an edited name shows at once), and the profile's body.
class ProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(QWidget* parent = nullptr);

    ProfileBodyPage* body() const { return body_; }
    palvo::ProfileHeader* header() const { return header_; }

private:
    palvo::ProfileHeader* header_;
    ProfileBodyPage* body_;
};
