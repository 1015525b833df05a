/*
 * Lets the dashboard controller turn a check-in snapshot into a count without knowing the
 * datasource.
 */
#pragma once

#include "platform/firestore/snapshot.h"

class DashboardRepository {
public:
    virtual ~DashboardRepository() = default;
    virtual int loadActiveMembersData(const palvo::QuerySnapshot& snapshot) = 0;
};
