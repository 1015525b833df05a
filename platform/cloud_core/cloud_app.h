#pragma once

#include <QString>
#include <QCoroTask>
#include <functional>

namespace palvo {

// The options of the cloud project, as the app builds them from its configuration parameters.
struct CloudOptions {
    QString apiKey;
    QString authDomain;
    QString projectId;
    QString storageBucket;
    QString messagingSenderId;
    QString appId;
    QString measurementId;
};

// Initialisation of the default cloud app. The host registers the back end's initialiser (the local
// deployment or the cloud one); the app only hands over the options, which are not kept here.
class CloudApp {
public:
    using Initializer = std::function<QCoro::Task<void>(const CloudOptions&)>;

    static void setInitializer(Initializer initializer);
    // Runs the registered initialiser; without one (a test, a bare host) there is nothing to do.
    static QCoro::Task<void> initializeApp(CloudOptions options);
    static bool isInitialized();
};

}  // namespace palvo
