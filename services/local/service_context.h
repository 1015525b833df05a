#pragma once

#include "services/local/service_config.h"
#include "services/local/service_store.h"

namespace palvo::services {

// What every handler works with.
struct ServiceContext {
    const ServiceConfig& config;
    ServiceStore& store;
};

}  // namespace palvo::services
