#pragma once

#include "app/core/common_models/gym_full_model.h"
#include "app/core/logger/logger_mixin.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

namespace palvo {

// Reads the gym documents, in their light form (the heavy lists left unread).
class CollectFullGymApi : private LoggerMixin {
public:
    static CollectFullGymApi& shared();

    // Every readable gym, in document id order. A gym document that cannot be read is logged and left
    // out; a failed read of the collection shows a warning notice and is rethrown.
    QCoro::Task<QList<GymFullModel>> getAllGyms();
    // The gyms whose name is one of `names`, in collection order, each once.
    QCoro::Task<QList<GymFullModel>> collectAndSortGivenGyms(QStringList names);

private:
    CollectFullGymApi() = default;
};

}  // namespace palvo
