#include "services/local/local_deployment.h"

#include "platform/firestore/sqlite/sqlite_backend.h"
#include "services/local/demo_seeder.h"
#include "services/local/member_services.h"

#include <QDir>

namespace palvo::services {

LocalDeployment::LocalDeployment(const DeploymentSettings& settings, const QString& dataDir) : settings_(settings) {
    ServiceConfig config = ServiceConfig::fromSettings(settings_);
    if (!QDir().mkpath(dataDir)) throw StoreError("cannot create the data folder " + dataDir.toStdString());
    documents_ = SqliteBackend::open(QDir(dataDir).filePath("firestore.sqlite"));
    store_ = std::make_unique<ServiceStore>(dataDir);
    services_ = std::make_unique<LocalServices>(config, *store_);
    addMemberRoutes(*services_, config, *documents_);

    const quint16 remembered = quint16(store_->mark("port").value_or("0").toUInt());
    const quint16 port = services_->start(remembered);
    if (remembered == 0) store_->setMark("port", QString::number(port));
    settings_.setLocalBaseUrl(services_->baseUrl());
}

LocalDeployment::~LocalDeployment() = default;

bool LocalDeployment::seedDemoIfEmpty() {
    return seedDemo(*documents_, *store_, settings_.endpoint("storage"), settings_.parameter("storageBucket"),
                    settings_.demo("adminEmail"), settings_.demo("adminPassword"), QDateTime::currentDateTime());
}

}  // namespace palvo::services
