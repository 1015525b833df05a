#pragma once

#include "app/core/common_models/gym_user_entry.h"
#include "app/core/common_models/regular_user_model.h"

#include <QWidget>

// The member's details (panel 0): read-only rows, with the partner's e-mail and the children
// editable through the profile-field dialog.
class UserDetailsPage : public QWidget {
    Q_OBJECT
public:
    UserDetailsPage(const palvo::RegularUserModel& user, const palvo::GymUserEntryModel& gymEntry,
                    QWidget* parent = nullptr);
};
