/*
 * Checks what subscribers are told about the connection kinds in use, for a service set by hand,
 * the system's own, and one that combines another service with whether the database answers.
 * Changes made by hand must reach the callback before the call returns, since those tests compare
 * the collected lists without waiting.
 */
#include <gtest/gtest.h>

#include "platform/connectivity/connectivity.h"
#include "tests/support/test_support.h"

using namespace palvo;

TEST(Connectivity, SubscribersHearChangesUntilCancelled) {
    ManualConnectivity connectivity;
    QList<QList<ConnectivityKind>> heard;
    auto subscription = connectivity.subscribe([&](const QList<ConnectivityKind>& kinds) { heard << kinds; });
    connectivity.set({ConnectivityKind::None});
    connectivity.set({ConnectivityKind::Wifi, ConnectivityKind::Ethernet});
    subscription.cancel();
    connectivity.set({ConnectivityKind::Mobile});
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[1], (QList<ConnectivityKind>{ConnectivityKind::Wifi, ConnectivityKind::Ethernet}));
    EXPECT_EQ(connectivity.current(), QList<ConnectivityKind>{ConnectivityKind::Mobile});
}

TEST(Connectivity, SubscriptionMayOutliveTheService) {
    auto* connectivity = new ManualConnectivity;
    auto subscription = connectivity->subscribe([](const QList<ConnectivityKind>&) {});
    delete connectivity;
    subscription.cancel();  // nothing to do, no crash
}

TEST(Connectivity, SystemServiceWithOrWithoutBackEndNeverFails) {
    SystemConnectivity connectivity;
    int events = 0;
    connectivity.loadBackend();
    auto subscription = connectivity.subscribe([&](const QList<ConnectivityKind>&) { ++events; });
    // Only gives a back end time to report. With one loaded, the result depends on the machine, so
    // the state and event count are checked only without it.
    test::waitUntil([] { return false; }, 100);
    if (!connectivity.hasBackend()) {
        EXPECT_TRUE(connectivity.current().isEmpty());
        EXPECT_EQ(events, 0);
    }
    EXPECT_EQ(toString(ConnectivityKind::Wifi), "wifi");
}

TEST(Connectivity, ADatabaseThatStopsAnsweringReadsAsNoConnection) {
    ManualConnectivity system;
    system.set({ConnectivityKind::Wifi});
    DatabaseConnectivity connectivity(system);
    QList<QList<ConnectivityKind>> heard;
    // Subscribing after Wifi was set adds no entry for it: the first one expected is the None from
    // losing the database.
    auto subscription = connectivity.subscribe([&](const QList<ConnectivityKind>& kinds) { heard << kinds; });

    connectivity.setDatabaseReachable(false);
    connectivity.setDatabaseReachable(false);  // no change, nothing reported
    system.set({ConnectivityKind::Ethernet});  // still no database
    connectivity.setDatabaseReachable(true);
    system.set({});  // the system cannot tell, but the database answers

    // Five calls give four entries. The repeated false is dropped, but the change to Ethernet is
    // reported as a second None, because the system's kinds did change. Once the database answers,
    // Ethernet shows through, and an empty system list becomes Other.
    const QList<QList<ConnectivityKind>> expected{{ConnectivityKind::None},
                                                  {ConnectivityKind::None},
                                                  {ConnectivityKind::Ethernet},
                                                  {ConnectivityKind::Other}};
    EXPECT_EQ(heard, expected);
}
