#pragma once

// The back end on the cloud document database's own v1 API. It lives in a module of its own that only
// a cloud deployment loads (gRPC and the generated protocol code stay out of every other process):
//   auto create = reinterpret_cast<palvo::CloudBackendFactory>(
//       palvo::moduleEntry(anchor, "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
//   std::shared_ptr<palvo::CloudBackend> backend(create(&options));

#include "platform/firestore/backend.h"

#include <QString>
#include <functional>

namespace palvo {

struct CloudBackendOptions {
    QString projectId;
    QString databaseId = QStringLiteral("(default)");
    QString host;             // "host:port"
    bool plainText = false;   // honoured only for a loopback host (an emulator); else TLS with the system's roots
};

class CloudBackend : public Backend {
public:
    // The signed-in user's ID token, carried by every call from now on (empty: none). The Listen
    // stream restarts with its resume tokens.
    virtual void setIdToken(const QString& token) = 0;
    // Called on any thread when the database refused the token: the owner renews it and calls
    // setIdToken; the refused call is retried once with the new token.
    virtual void setTokenRefresher(std::function<void()> refresh) = 0;
    // Called on any thread when the database stops or starts answering.
    virtual void setReachabilityHandler(std::function<void(bool reachable)> handler) = 0;
    // The user acted (a key, a click; any thread): for a while, a database that stops answering is
    // noticed within seconds rather than within about a minute.
    virtual void noteUserActivity() = 0;
};

using CloudBackendFactory = CloudBackend* (*)(const CloudBackendOptions*);

}  // namespace palvo

// The module's one entry; the caller owns the back end.
extern "C" palvo::CloudBackend* palvo_cloud_backend_create(const palvo::CloudBackendOptions* options);
