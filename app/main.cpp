#include "app/main.h"

#include <QApplication>
#include <QVBoxLayout>
#include <cstdio>

#include "app/core/common_datasources/notice.h"
#include "app/core/dependency_injection/injection_container.h"
#include "app/core/palvo_configuration_params/palvo_config_params.h"
#include "app/core/theme/themes.h"
#include "app/my_app.h"
#include "platform/async/async.h"
#include "platform/cloud_core/cloud_app.h"
#include "platform/kv_store/key_value_store.h"

namespace {

std::shared_ptr<palvo::KeyValueStore>& keyValueStore() {
    static std::shared_ptr<palvo::KeyValueStore> store;
    return store;
}

// Each step is awaited before the next; a failure stops start-up and the window stays empty.
QCoro::Task<void> startUp(QWidget* contentArea) {
    keyValueStore() = co_await palvo::KeyValueStore::open(palvo::KeyValueStore::defaultPath());
    const auto params = PalvoConfigParams::production();
    palvo::CloudOptions options{params.apiKey,        params.authDomain, params.projectId,
                                params.storageBucket, params.messagingSenderId, params.appId,
                                params.measurementId};
    co_await palvo::CloudApp::initializeApp(options);
    co_await PalvoDI::instance().initDependencyInjection();

    auto* layout = contentArea->layout() ? contentArea->layout() : new QVBoxLayout(contentArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MyApp(contentArea));
}

// Errors nobody caught: a failed detached task, a live feed that stopped, an exception that reached
// the event loop. The console goes on; the administrator is told that something did not happen.
void presentUnexpectedError(const QString& message) {
    std::fprintf(stderr, "[ERROR] %s\n", qPrintable(message));
    std::fflush(stderr);
    try {
        const palvo::AppLocalizations& t = palvo::appLocalizations();
        palvo::raiseNotice(palvo::SnackbarType::error, t.something_went_wrong(),
                           t.pick(QStringLiteral("An operation failed unexpectedly. The console keeps running."),
                                  QStringLiteral("O operație a eșuat neașteptat. Consola funcționează în continuare.")));
    } catch (const std::exception&) {
        // Before the first screen there are no texts and nowhere to show them: the log line stays.
    }
}

}  // namespace

std::shared_ptr<palvo::KeyValueStore> appKeyValueStore() { return keyValueStore(); }

extern "C" int palvo_app_main(QWidget* contentArea, int, char**) {
    palvo::setErrorPresenter(presentUnexpectedError);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) palvo::Themes::apply(*app);
    palvo::runDetached(startUp(contentArea), "start-up");
    return 0;
}
