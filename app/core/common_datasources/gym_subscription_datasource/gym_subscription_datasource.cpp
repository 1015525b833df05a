/*
 * Searches a member's per-gym entries for one gym by exact, case-sensitive name.
 */
#include "app/core/common_datasources/gym_subscription_datasource/gym_subscription_datasource.h"

namespace palvo {

GymSubscriptionDataSource& GymSubscriptionDataSource::instance() {
    static GymSubscriptionDataSource source;
    return source;
}

ValueMap GymSubscriptionDataSource::findCurrentGymJsonByGivenMap(const QList<ValueMap>& entries,
                                                                       const QString& gymName) const {
    const ValueMap* found = nullptr;
    // There is no early exit, so for names A, B, A the third entry wins; entries without a text
    // "name" are passed over.
    for (const ValueMap& entry : entries) {
        const Value* name = entry.find("name");
        if (name && name->isString() && name->toString() == gymName) found = &entry;
    }
    return found ? *found : ValueMap();
}

}  // namespace palvo
