#include "services/local/local_deployment.h"

#include "platform/firestore/cloud_backend_loader.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "services/local/demo_seeder.h"
#include "services/local/local_services.h"
#include "services/local/member_services.h"
#include "services/local/private_files.h"

#include <QDir>
#include <QThread>
#include <QUrl>
#include <exception>
#include <sys/stat.h>

namespace palvo::services {

// What lives on the services' thread; built and destroyed there.
struct LocalDeployment::Served {
    std::shared_ptr<Backend> documents;
    std::unique_ptr<ServiceStore> store;
    std::unique_ptr<LocalServices> services;
};

namespace {

// Runs `work` on the thread of `anchor` and waits; an exception it throws is thrown here.
template <typename Work>
void runOn(QObject* anchor, Work work) {
    std::exception_ptr failure;
    QMetaObject::invokeMethod(anchor, [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }, Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
}

// Files created while it lives (by the document store, by SQLite's -wal and -shm) are the user's alone.
class PrivateCreation {
public:
    PrivateCreation() : previous_(::umask(077)) {}
    ~PrivateCreation() { ::umask(previous_); }
    PrivateCreation(const PrivateCreation&) = delete;
    PrivateCreation& operator=(const PrivateCreation&) = delete;

private:
    mode_t previous_;
};

// Where the stand-ins of a cloud deployment listen: the port of its cloud-function address, which
// must be this machine's loopback.
quint16 cloudServicesPort(const DeploymentSettings& settings) {
    const QUrl address(settings.endpoint("cloudFunctions"));
    if (!address.isValid() || !isLoopbackHost(address.authority()) || address.port() <= 0)
        throw SettingsError("the services stand in for a cloud deployment only at a loopback address with a port "
                            "(\"cloudFunctions\" is \"" + address.toString().toStdString() + "\")");
    return quint16(address.port());
}

// The cloud deployment's database as its owner: only an emulator on this machine takes that.
std::shared_ptr<Backend> openCloudDocuments(const DeploymentSettings& settings, const QString& projectId) {
    const QString host = settings.endpoint("database");
    if (!isLoopbackHost(host))
        throw SettingsError("the services run only on a database emulator on this machine (\"database\" is \"" +
                            host.toStdString() + "\")");
    CloudBackendOptions options;
    options.projectId = projectId;
    options.host = host;
    options.plainText = true;
    std::shared_ptr<CloudBackend> backend = createCloudBackend(options);
    backend->setIdToken(QStringLiteral("owner"));
    return backend;
}

}  // namespace

LocalDeployment::LocalDeployment(const DeploymentSettings& settings, const QString& dataDir) : settings_(settings) {
    const ServiceConfig config = ServiceConfig::fromSettings(settings_);
    const PrivateCreation privateCreation;
    makePrivateFolder(dataDir);
    // The secrets file holds the bearer tokens and the API key. It may be a shared file the user
    // cannot change: then only a warning.
    try {
        makePrivateFile(settings_.secretsPath());
    } catch (const StoreError& error) {
        qWarning("local deployment: %s", error.what());
    }
    const bool cloud = !settings_.isLocal();
    const QString documentsPath = QDir(dataDir).filePath("firestore.sqlite");
    auto openDocuments = [&]() -> std::shared_ptr<Backend> {
        return cloud ? openCloudDocuments(settings_, config.projectId) : SqliteBackend::open(documentsPath);
    };
    // The services' store first: a file it refuses stops the start before anything else is created.
    store_ = std::make_unique<ServiceStore>(dataDir);
    documents_ = openDocuments();
    // The document store creates its files itself; they hold personal data.
    makePrivateFiles(dataDir);
    const quint16 remembered =
        cloud ? cloudServicesPort(settings_) : quint16(store_->mark("port").value_or("0").toUInt());

    thread_ = std::make_unique<QThread>();
    thread_->setObjectName("palvo local services");
    anchor_ = new QObject;
    anchor_->moveToThread(thread_.get());
    thread_->start();
    served_ = std::make_unique<Served>();
    quint16 port = 0;
    try {
        runOn(anchor_, [&] {
            Served& s = *served_;
            s.documents = openDocuments();
            s.store = std::make_unique<ServiceStore>(dataDir);
            s.services = std::make_unique<LocalServices>(config, *s.store);
            addMemberRoutes(*s.services, config, *s.documents);
            port = cloud ? s.services->startExactly(remembered) : s.services->start(remembered);
        });
    } catch (...) {
        stop();
        throw;
    }
    if (!cloud && remembered == 0) store_->setMark("port", QString::number(port));
    baseUrl_ = QStringLiteral("http://127.0.0.1:%1").arg(port);
    settings_.setLocalBaseUrl(baseUrl_);
}

LocalDeployment::~LocalDeployment() {
    stop();
    // The console may hold the store until the process ends, so SQLite's own fold-back on the last
    // close never runs: without this the next start would read the whole session's log again.
    try {
        if (auto* sqlite = dynamic_cast<SqliteBackend*>(documents_.get())) sqlite->checkpoint();
    } catch (const std::exception& error) {
        qWarning("local deployment: %s", error.what());
    }
}

void LocalDeployment::stop() {
    if (!thread_) return;
    if (served_) runOn(anchor_, [this] { served_.reset(); });
    QMetaObject::invokeMethod(anchor_, [anchor = anchor_] { delete anchor; }, Qt::BlockingQueuedConnection);
    anchor_ = nullptr;
    thread_->quit();
    thread_->wait();
    thread_.reset();
}

bool LocalDeployment::seedDemoIfEmpty() {
    const bool seeded = seedDemo(*documents_, *store_, settings_.endpoint("storage"),
                                 settings_.parameter("storageBucket"),
                                 {settings_.demo("adminEmail"), settings_.demo("adminPassword")},
                                 {settings_.demo("deskEmail"), settings_.demo("deskPassword")}, QDateTime::currentDateTime());
    // The demo gym fills a log many times the usual size; left there, every later start reads it all.
    if (auto* sqlite = dynamic_cast<SqliteBackend*>(documents_.get()); seeded && sqlite) sqlite->checkpoint();
    return seeded;
}

}  // namespace palvo::services
