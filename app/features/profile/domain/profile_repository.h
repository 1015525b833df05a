#pragma once

#include <QCoroTask>
#include <QString>

class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;

    // Signs out of the authentication service and shows the sign-in screen; failures are logged.
    virtual QCoro::Task<void> signOutFirebase() = 0;
    // Asks for the password-reset e-mail; a refusal by the service is shown, any other failure
    // reaches the caller.
    virtual QCoro::Task<void> resetPasswordApi(QString email) = 0;
    // Makes `gymName` the administrator's current gym and re-reads the administrator. Throws (after
    // logging) when the gym could not be stored or the re-read does not show it.
    virtual QCoro::Task<void> changeGymApi(QString gymName, QString adminId) = 0;
};
