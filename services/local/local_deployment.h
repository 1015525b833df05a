#pragma once

#include "platform/settings/deployment_settings.h"
#include "services/local/local_services.h"
#include "services/local/service_store.h"

#include <memory>

namespace palvo {
class SqliteBackend;
}

namespace palvo::services {

// The local deployment as the host starts it: the document store (<data>/firestore.sqlite), the
// services' own store (<data>/services.sqlite) and the services on 127.0.0.1. The port is remembered
// in the data folder, so that the download addresses kept in documents stay valid between runs; when
// it is taken, another one is used for this run. Throws (SettingsError, StoreError, FirestoreError,
// std::runtime_error) with a clear message when anything cannot be opened or started.
class LocalDeployment {
public:
    LocalDeployment(const DeploymentSettings& settings, const QString& dataDir);
    ~LocalDeployment();

    QString baseUrl() const { return services_->baseUrl(); }  // "http://127.0.0.1:PORT"
    std::shared_ptr<SqliteBackend> documents() const { return documents_; }
    ServiceStore& store() { return *store_; }
    LocalServices& services() { return *services_; }
    // The settings with "${LOCAL}" standing for baseUrl().
    const DeploymentSettings& settings() const { return settings_; }

    // Seeds the demo data when the deployment is empty (see seedDemo); true when it did.
    bool seedDemoIfEmpty();

private:
    DeploymentSettings settings_;
    std::shared_ptr<SqliteBackend> documents_;
    std::unique_ptr<ServiceStore> store_;
    std::unique_ptr<LocalServices> services_;
};

}  // namespace palvo::services
