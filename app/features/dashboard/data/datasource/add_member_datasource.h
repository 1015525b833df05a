#pragma once

#include "app/core/common_models/gym_full_model.h"
#include "app/core/logger/logger_mixin.h"
#include "platform/firestore/firestore.h"
#include "platform/value/value.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

// The enrolment of an existing member account in a gym's location group.
class AddMemberDatasource : private LoggerMixin {
public:
    AddMemberDatasource(palvo::CollectionReference users, palvo::CollectionReference gyms);

    // Gives the member one new entry per gym of the group, the group's codes, the principal gym as
    // current gym, and the address to the principal gym's members, all in one transaction over the
    // member's and the principal gym's documents; then notifies the member. The outcome is told by
    // a notice.
    QCoro::Task<void> addMemberToGym(QString gymName, QString email, QList<palvo::ValueMap> locations);

    static bool isAlreadyRegistered(std::int64_t code, const QList<std::int64_t>& codes) { return codes.contains(code); }
    // The 12-key entry enrolment appends for `gym`, dated from `today`.
    static palvo::ValueMap newGymEntry(const palvo::GymFullModel& gym, const QDate& today);

private:
    palvo::CollectionReference users_;
    palvo::CollectionReference gyms_;
};
