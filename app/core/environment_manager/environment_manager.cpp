/*
 * Gives the callers references to three fixed Firestore collections; each call goes through the
 * shared Firestore instance again, so the singleton keeps no state of its own.
 */
#include "app/core/environment_manager/environment_manager.h"

EnvironmentManager& EnvironmentManager::instance() {
    static EnvironmentManager manager;
    return manager;
}

palvo::CollectionReference EnvironmentManager::getGymsCollection() const {
    return palvo::Firestore::instance().collection("gyms");
}

palvo::CollectionReference EnvironmentManager::getAdminsCollection() const {
    return palvo::Firestore::instance().collection("admins");
}

palvo::CollectionReference EnvironmentManager::getUserCollection() const {
    return palvo::Firestore::instance().collection("users");
}
