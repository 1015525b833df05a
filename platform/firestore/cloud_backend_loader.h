#pragma once

#include "platform/firestore/cloud/cloud_backend.h"

#include <memory>

namespace palvo {

// The cloud back end from its module (libpalvo_firestore_cloud.so beside this library), loaded on the
// first call: gRPC and the generated protocol code enter only a process that asks for them. Throws
// std::runtime_error naming the module when it is missing, and FirestoreError when the options are refused.
std::shared_ptr<CloudBackend> createCloudBackend(const CloudBackendOptions& options);

// Whether `host` ("host:port") is this machine's loopback, where a plain-text emulator may listen.
bool isLoopbackHost(const QString& host);

}  // namespace palvo
