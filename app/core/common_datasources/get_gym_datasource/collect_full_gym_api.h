#pragma once

#include "app/core/common_models/gym_full_model.h"
#include "app/core/logger/logger_mixin.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <stdexcept>

namespace palvo {

// The gyms could not be read; the notice has been shown.
class GymsReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the gym documents, in their light form (the heavy lists left unread).
class CollectFullGymApi : private LoggerMixin {
public:
    static CollectFullGymApi& shared();

    // Every readable gym, in document id order. A gym document that cannot be read is logged and left
    // out; a failed read of the collection shows a warning notice and throws GymsReadError.
    QCoro::Task<QList<GymFullModel>> getAllGyms();
    // The gyms whose name is one of `names`, in collection order, each once. Fails like getAllGyms,
    // and also when the document of one of `names` exists but cannot be read.
    QCoro::Task<QList<GymFullModel>> collectAndSortGivenGyms(QStringList names);

private:
    struct GymsRead {
        QList<GymFullModel> gyms;
        QStringList unreadable;  // document ids
    };
    CollectFullGymApi() = default;
    QCoro::Task<GymsRead> readGyms();
    [[noreturn]] void failed(const QString& error) const;
};

}  // namespace palvo
