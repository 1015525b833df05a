// The cloud stack's outages (`kill -USR1` / `-USR2` of scripts/stack) under a writer, run by hand:
//   build/bench/stack_outage_bench [outages] [seconds between]   (default 10 3)
// A writer commits one document after another through the cloud back end while the database is taken
// away and brought back. Every write the database acknowledged must be stored afterwards: an outage may
// cost only the writes whose answer was lost. Prints the writes acknowledged, those without an answer,
// and the acknowledged writes missing (the goal: none), with the time each outage took.
#include "platform/firestore/cloud/cloud_backend.h"
#include "platform/module_loader/module_loader.h"
#include "tests/support/acknowledged_writes.h"
#include "tests/support/cloud_stack.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace palvo;
using namespace palvo::test;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int outages = argc > 1 ? std::atoi(argv[1]) : 10;
    const int between = argc > 2 ? std::atoi(argv[2]) : 3;
    CloudStack stack;
    stack.SetUp();
    if (!stack.unavailableReason().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(stack.unavailableReason()));
        return 1;
    }
    const auto create = reinterpret_cast<CloudBackendFactory>(
        moduleEntry(reinterpret_cast<const void*>(&firestore::splitPath), "libpalvo_firestore_cloud.so", "palvo_cloud_backend_create"));
    const CloudBackendOptions options{.projectId = stack.projectId(), .host = stack.databaseHost(), .plainText = true};
    std::unique_ptr<CloudBackend> writing(create(&options)), reading(create(&options));
    for (auto* backend : {writing.get(), reading.get()}) backend->setIdToken("owner");

    AcknowledgedWrites writer(*writing, "outage_bench");
    QElapsedTimer clock;
    for (int outage = 1; outage <= outages; ++outage) {
        const int before = writer.acknowledged();
        waitUntil([&] { return writer.acknowledged() > before; });  // writing, when it goes
        waitUntil([] { return false; }, between * 1000);
        clock.start();
        stack.stopDatabase();
        const double down = double(clock.elapsed()) / 1000;
        stack.startDatabase();
        std::printf("outage %2d: taken away in %.1f s, back after %.1f s; %d acknowledged so far\n", outage, down,
                    double(clock.elapsed()) / 1000, writer.acknowledged());
        std::fflush(stdout);
    }
    const int before = writer.acknowledged();
    waitUntil([&] { return writer.acknowledged() > before; });
    writer.stop();
    const QStringList missing = writer.missing(*reading);
    std::printf("%d outages: %d writes acknowledged, %d without an answer, %lld acknowledged and missing%s%s\n", outages,
                writer.acknowledged(), writer.unanswered(), static_cast<long long>(missing.size()),
                missing.isEmpty() ? "" : ": ", qPrintable(missing.join(", ")));
    writing.reset();
    reading.reset();
    stack.TearDown();
    return missing.isEmpty() ? 0 : 1;
}
