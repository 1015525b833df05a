#pragma once

#include "services/local/demo_data.h"
#include "services/local/service_store.h"

#include <QDateTime>
#include <QString>

namespace palvo {
class Backend;
}

namespace palvo::services {

constexpr quint32 kDemoSeed = 20260101;

// Fills an empty deployment with the demo data: the administrators' accounts, the stored files and the
// documents, the gyms' own last. Returns false (and changes nothing) when the deployment already
// holds gyms or was seeded before.
bool seedDemo(Backend& documents, ServiceStore& store, const QString& storageBase, const QString& bucket,
              const DemoLogin& admin, const DemoLogin& desk, const QDateTime& now, quint32 seed = kDemoSeed);

}  // namespace palvo::services
