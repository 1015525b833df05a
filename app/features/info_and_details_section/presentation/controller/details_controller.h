#pragma once

#include "app/features/info_and_details_section/presentation/controller/details_state.h"
#include "platform/registry/controller.h"

#include <QCoroTask>
#include <QString>
#include <memory>

class DashboardController;
class DetailsRepository;
class UserController;

// The gym's information entries: what the information panel shows and its three writes, in the
// administrator's current gym.
class DetailsController : public palvo::Controller {
    Q_OBJECT
public:
    DetailsController(std::shared_ptr<DetailsState> state, std::shared_ptr<DetailsRepository> repository);

    DetailsState& state() const { return *state_; }

    void onInit() override;
    // The gym's latitude, ", " and longitude, each in its shortest form that reads back the same
    // ("46.0" keeps its ".0"); "null" for a missing one.
    QString getGymLocation() const;
    // Whether the administrator may add entries in the current gym: a blockPostDetailsAndSubscriptions
    // that is set or missing forbids it.
    bool canAddInfo() const;
    // canAddInfo, telling the administrator with a notice when it is false.
    bool ensureCanAddInfo() const;
    QString adminEmail() const;

    // Adds an entry (refused with a notice when adding is forbidden). True when it was stored; a
    // failure shows a notice and keeps the panel's list.
    QCoro::Task<bool> storeNewInfoInGym(QString content, QString infoType, QString title);
    // Replaces an entry by a new one in one write. True when it was stored; a failure shows a
    // notice and keeps both the stored and the shown entries.
    QCoro::Task<bool> editInfoInGym(QString infoType, QString oldContent, QString oldTitle, QString newContent,
                                    QString newTitle);
    // Removes every entry equal to this one. A failure shows a notice and reloads the dashboard's list.
    QCoro::Task<void> removeInfoFromGym(QString content, QString infoType, QString title);

private:
    QString gymId() const;

    std::shared_ptr<DetailsState> state_;
    std::shared_ptr<DetailsRepository> repository_;
    UserController& user_;
    DashboardController& dashboard_;
};
