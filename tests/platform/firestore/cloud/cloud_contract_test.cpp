// The contract suite on the cloud back end, against Google's database emulator on loopback: one
// emulator for the program, a project of its own for each test.
#include "tests/platform/firestore/firestore_contract.h"

#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/module_loader/module_loader.h"
#include "tests/platform/firestore/cloud/firestore_emulator.h"

namespace palvo::test {
namespace {

FirestoreEmulator* const emulator =
    static_cast<FirestoreEmulator*>(::testing::AddGlobalTestEnvironment(new FirestoreEmulator));

void skipWithoutEmulator() { GTEST_SKIP() << emulator->unavailableReason().toStdString(); }

// Loaded as a cloud deployment loads it: the module beside the store's library.
std::shared_ptr<Backend> emulatorBackend(const QString&) {
    if (!emulator->running()) {
        skipWithoutEmulator();
        return nullptr;
    }
    const auto create = reinterpret_cast<CloudBackendFactory>(moduleEntry(
        reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    const CloudBackendOptions options{.projectId = emulator->freshProject(), .host = emulator->host(), .plainText = true};
    std::shared_ptr<CloudBackend> backend(create(&options));
    backend->setIdToken("owner");  // the emulator's administrator
    return backend;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cloud, FirestoreContract, ::testing::Values(BackendFactory{"Emulator", emulatorBackend}),
                         [](const auto& info) { return info.param.name; });

}  // namespace palvo::test
