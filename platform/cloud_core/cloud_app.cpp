/*
 * Keeps the registered initialiser and awaits it on request; the initialised flag is set after it
 * finishes without throwing, or at once when none is registered.
 */
#include "platform/cloud_core/cloud_app.h"

namespace palvo {

namespace {
CloudApp::Initializer& initializer() {
    static CloudApp::Initializer instance;
    return instance;
}
bool initialized = false;
}  // namespace

void CloudApp::setInitializer(Initializer init) { initializer() = std::move(init); }

QCoro::Task<void> CloudApp::initializeApp(CloudOptions options) {
    if (initializer()) co_await initializer()(options);
    initialized = true;
}

bool CloudApp::isInitialized() { return initialized; }

}  // namespace palvo
