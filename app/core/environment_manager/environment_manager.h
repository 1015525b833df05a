#pragma once

#include "platform/firestore/firestore.h"

// The one place that names the top-level collections of the document database.
class EnvironmentManager {
public:
    static EnvironmentManager& instance();

    palvo::CollectionReference getGymsCollection() const;
    palvo::CollectionReference getAdminsCollection() const;
    palvo::CollectionReference getUserCollection() const;

private:
    EnvironmentManager() = default;
};
