#include "host/local_backends.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPromise>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <thread>

#include "platform/auth/auth.h"
#include "platform/cloud_core/cloud_app.h"
#include "platform/connectivity/connectivity.h"
#include "platform/firestore/cloud_backend_loader.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/module_loader/module_loader.h"
#include "platform/settings/deployment_settings.h"
#include "platform/storage/storage.h"
#include "services/local/local_deployment.h"

namespace palvo::host {

namespace {

// The back ends live as long as the process; the window closing ends the process.
struct Backends {
    std::unique_ptr<services::LocalDeployment> local;
    std::shared_ptr<CloudBackend> cloud;
    std::unique_ptr<Auth> auth;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<SystemConnectivity> connectivity;
    std::unique_ptr<DatabaseConnectivity> databaseConnectivity;
    Subscription idTokenChanges;
    QPromise<void> firstFrame;
    Backends() { firstFrame.start(); }
};

Backends& backends() {
    static Backends instance;
    return instance;
}

// The user's keys and clicks, which tell the cloud back end that the console is in use: a database
// that stops answering is then noticed within seconds, and otherwise asked seldom, as each question
// costs a read.
class UserActivity : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            if (auto& cloud = backends().cloud) cloud->noteUserActivity();
            break;
        default: break;
        }
        return false;
    }
};

// The cloud back end's module pulls in gRPC and some sixty libraries: they load on a thread of their
// own, so the window keeps drawing meanwhile.
QCoro::Task<void> loadCloudModule() {
    auto failure = std::make_shared<std::exception_ptr>();
    QPromise<void> loaded;
    QFuture<void> done = loaded.future();
    loaded.start();
    std::thread([loaded = std::move(loaded), failure]() mutable {
        try {
            moduleEntry(reinterpret_cast<const void*>(&createCloudBackend), "libpalvo_firestore_cloud.so",
                        "palvo_cloud_backend_create");
        } catch (...) {
            *failure = std::current_exception();
        }
        loaded.finish();
    }).detach();
    co_await done;
    if (*failure) std::rethrow_exception(*failure);
}

// Every call to the database carries the signed-in user's current ID token, none when signed out.
// Runs on every change the authentication client publishes: sign-in, renewal, sign-out.
QCoro::Task<void> passIdToken() {
    auto& b = backends();
    if (!b.cloud || !b.auth) co_return;
    if (!b.auth->currentUser()) {
        b.cloud->setIdToken({});
        co_return;
    }
    try {
        const QString token = co_await b.auth->idToken();
        b.cloud->setIdToken(token);
    } catch (const AuthException&) {
        b.cloud->setIdToken({});  // signed out meanwhile
    }
}

// The database refused the token: a renewed one reaches the back end through passIdToken.
QCoro::Task<void> renewIdToken() {
    auto& b = backends();
    if (!b.auth || !b.auth->currentUser()) co_return;
    try {
        co_await b.auth->idToken(true);
    } catch (const AuthException&) {
        // The client's own renewal keeps trying, or the session has ended and was published.
    }
}

QCoro::Task<void> startCloud(const CloudOptions& options) {
    auto& b = backends();
    const auto& settings = DeploymentSettings::instance();
    // Nothing of gRPC before the window has shown its first frame.
    co_await b.firstFrame.future();
    co_await loadCloudModule();

    CloudBackendOptions cloudOptions;
    cloudOptions.projectId = options.projectId;
    cloudOptions.host = settings.endpoint("database");
    cloudOptions.plainText = isLoopbackHost(cloudOptions.host);
    b.cloud = createCloudBackend(cloudOptions);
    // Both are called on the back end's threads; the console hears of them on its own.
    b.cloud->setTokenRefresher([] {
        QMetaObject::invokeMethod(qApp, [] { renewIdToken(); }, Qt::QueuedConnection);
    });
    b.cloud->setReachabilityHandler([](bool reachable) {
        QMetaObject::invokeMethod(qApp, [reachable] {
            if (auto& connectivity = backends().databaseConnectivity) connectivity->setDatabaseReachable(reachable);
        }, Qt::QueuedConnection);
    });
    qApp->installEventFilter(new UserActivity(qApp));
    Firestore::setDefault(b.cloud);
}

}  // namespace

void registerDocumentStore() {
    auto& b = backends();
    const auto& settings = DeploymentSettings::instance();
    if (!settings.isLocal()) {
        // The cloud back end itself loads once the app hands over the cloud options (registerCloudCore).
        if (settings.endpoint("database").isEmpty())
            throw SettingsError("the cloud deployment's settings name no database (\"endpoints\": {\"database\": "
                                "\"host:port\"})");
        return;
    }
    b.local = std::make_unique<services::LocalDeployment>(settings, dataDirectory());
    b.local->seedDemoIfEmpty();
    DeploymentSettings::setInstance(b.local->settings());
    Firestore::setDefault(b.local->documents());
}

void releaseLocalDeployment() { backends().local.reset(); }

void registerConnectivity() {
    auto& b = backends();
    b.connectivity = std::make_unique<SystemConnectivity>();
    // The console is offline when its database does not answer: the cloud back end reports that; the
    // local deployment's database is on this machine and always answers.
    b.databaseConnectivity = std::make_unique<DatabaseConnectivity>(*b.connectivity);
    setConnectivity(b.databaseConnectivity.get());
}

void startAfterFirstFrame() {
    auto& b = backends();
    if (b.connectivity) b.connectivity->loadBackend();
    if (!b.firstFrame.future().isFinished()) b.firstFrame.finish();
}

void registerCloudCore() {
    // The authentication and file-storage clients need the cloud options the app passes at start.
    CloudApp::setInitializer([](const CloudOptions& options) -> QCoro::Task<void> {
        auto& b = backends();
        const auto& settings = DeploymentSettings::instance();
        if (!settings.isLocal()) co_await startCloud(options);
        // The ID-token renewal has an address of its own: the cloud service serves it on another host.
        b.auth = std::make_unique<Auth>(
            AuthSettings{settings.endpoint("identity"), settings.endpoint("identityToken"), options.apiKey});
        Auth::setInstance(b.auth.get());
        b.storage = std::make_unique<Storage>(StorageSettings{settings.endpoint("storage"), options.storageBucket},
                                              *b.auth);
        Storage::setInstance(b.storage.get());
        if (b.cloud) b.idTokenChanges = b.auth->idTokenChanges([](const auto&) { passIdToken(); });
    });
}

}  // namespace palvo::host
