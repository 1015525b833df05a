/*
 * Gets the cloud back end from a separately loaded library through an entry function looked up by
 * name, and tells whether a host string means loopback.
 */
#include "platform/firestore/cloud_backend_loader.h"

#include "platform/module_loader/module_loader.h"

#include <QRegularExpression>
#include <QUrl>

namespace palvo {

std::shared_ptr<CloudBackend> createCloudBackend(const CloudBackendOptions& options) {
    const auto create = reinterpret_cast<CloudBackendFactory>(moduleEntry(
        reinterpret_cast<const void*>(&createCloudBackend), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    return std::shared_ptr<CloudBackend>(create(&options));
}

bool isLoopbackHost(const QString& host) {
    static const QRegularExpression loopbackV4(R"(^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$)");
    // The leading slashes make QUrl read a host with its port, so "[::1]:8080" gives "::1".
    const QString name = QUrl("//" + host).host();
    return name == "localhost" || name == "::1" || loopbackV4.match(name).hasMatch();
}

}  // namespace palvo
