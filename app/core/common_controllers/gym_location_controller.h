#pragma once

#include "app/core/common_models/gym_full_model.h"
#include "platform/value/value.h"

#include <QList>
#include <QStringList>

namespace palvo {

// Finds the principal gym of a gym group and lists its location names. A location is a map with
// "name" (text) and "isPrincipal" (boolean); a malformed one throws ModelReadError.
class GymLocationController {
public:
    static GymLocationController& instance();

    // The last gym named like the last principal location, or the empty gym when none matches.
    GymFullModel findPrincipalGymLocationModel(const QList<ValueMap>& locations,
                                                      const QList<GymFullModel>& gyms) const;
    QStringList stripLocationListToString(const QList<ValueMap>& locations) const;

private:
    GymLocationController() = default;
};

}  // namespace palvo
