/*
 * Tests observable values and lists, and the bindings that redraw a widget when something it read
 * has changed. Subscribers are called synchronously inside the change, whereas a binding only
 * queues a redraw, so binding tests call settle() before they look at the result. Lifetimes are
 * the other theme: subscription, observable, binding and widget may end in different orders, and
 * none may be called or read after its end.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

#include "platform/reactive/binding.h"
#include "platform/reactive/rx.h"
#include "platform/reactive/rx_list.h"
#include "tests/support/test_support.h"

using namespace palvo;

namespace {
// Runs several passes so that events posted during one pass still get their turn.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
}  // namespace

TEST(Rx, SetNotifiesOnlyOnChangeRefreshAlways) {
    struct Case {
        const char* name;
        std::function<void(Rx<int>&)> act;
        int notifications;
        int value;
    };
    // Each case starts from 1. Setting 3 twice notifies once because the second call changes
    // nothing, while refresh notifies although the value stays 1.
    const Case cases[] = {
        {"same value", [](Rx<int>& rx) { rx.set(1); }, 0, 1},
        {"new value", [](Rx<int>& rx) { rx.set(2); }, 1, 2},
        {"refresh", [](Rx<int>& rx) { rx.refresh(); }, 1, 1},
        {"update in place", [](Rx<int>& rx) { rx.update([](int& v) { v += 5; }); }, 1, 6},
        {"set twice the same", [](Rx<int>& rx) { rx.set(3); rx.set(3); }, 1, 3},
    };
    for (const auto& c : cases) {
        Rx<int> rx(1);
        int seen = 0;
        // The subscription must be kept in a variable, since its destruction ends it.
        auto sub = rx.subscribe([&](const int&) { ++seen; });
        c.act(rx);
        EXPECT_EQ(seen, c.notifications) << c.name;
        EXPECT_EQ(rx.value(), c.value) << c.name;
    }
}

TEST(Rx, SubscriptionEndsOnCancelAndDestruction) {
    Rx<QString> rx;
    int seen = 0;
    {
        auto sub = rx.subscribe([&](const QString&) { ++seen; });
        rx.set("a");
        EXPECT_EQ(rx.observable().listenerCount(), 1u);
    }
    rx.set("b");
    EXPECT_EQ(seen, 1);
    // The value is "b" at this point, so a call on subscribing would add 100. Only the later "c"
    // adds 10, giving 1 + 10 = 11.
    auto sub = ever(rx, [&](const QString& v) { seen += v == "c" ? 10 : 100; });
    rx.set("c");
    EXPECT_EQ(seen, 11);
    sub.cancel();
    sub.cancel();  // idempotent
    rx.set("d");
    EXPECT_EQ(seen, 11);
    EXPECT_EQ(rx.observable().listenerCount(), 0u);
}

TEST(Rx, ListenerMayCancelOthersOrOutliveTheObservable) {
    auto rx = std::make_unique<Rx<int>>(0);
    // Declared before the first listener, which captures it by reference and cancels it later.
    Subscription second;
    int firstCalls = 0, secondCalls = 0;
    auto first = rx->subscribe([&](const int&) { ++firstCalls; second.cancel(); });
    second = rx->subscribe([&](const int&) { ++secondCalls; });
    // Both listeners are registered when this starts. The first cancels the second in the middle
    // of the notification, and the second must then be skipped.
    rx->set(1);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    rx.reset();
    first.cancel();  // the observable is gone: nothing happens
}

TEST(RxList, MutationsNotify) {
    RxList<int> list({1, 2, 3});
    int seen = 0;
    auto sub = ever(list, [&](const std::vector<int>&) { ++seen; });
    list.append(4);
    EXPECT_EQ(seen, 1);
    // Removes 2 and 4 but notifies once for the whole call.
    EXPECT_EQ(list.removeWhere([](int v) { return v % 2 == 0; }), 2u);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(list.value(), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.removeWhere([](int v) { return v > 100; }), 0u);
    EXPECT_EQ(seen, 2);  // nothing removed, no notification
    list.assign({7});
    list.clear();
    EXPECT_EQ(seen, 4);
    EXPECT_TRUE(list.empty());
}

TEST(Binding, RedrawsOnceForSeveralChangesAndTracksWhatWasRead) {
    Rx<bool> showName(true);
    Rx<QString> name("Ana");
    Rx<int> unrelated(0);
    QLabel label;
    auto* binding = bind(&label, [&] {
        // What is read here decides what is observed: with showName false the name is not read,
        // and so it is not tracked.
        label.setText(showName.value() ? name.value() : QStringLiteral("-"));
    });
    EXPECT_EQ(label.text(), "Ana");
    // The first draw happens inside bind(), without waiting for events.
    EXPECT_EQ(binding->redrawCount(), 1);
    EXPECT_EQ(binding->observedCount(), 2u);

    name.set("Bob");
    name.set("Cid");
    EXPECT_EQ(label.text(), "Ana");  // queued, not synchronous
    settle();
    EXPECT_EQ(label.text(), "Cid");
    // Both name changes were covered by one queued redraw.
    EXPECT_EQ(binding->redrawCount(), 2);

    unrelated.set(5);
    settle();
    EXPECT_EQ(binding->redrawCount(), 2);

    showName.set(false);  // name is no longer read
    settle();
    EXPECT_EQ(label.text(), "-");
    // The observed set is rebuilt on each redraw, so the name drops out.
    EXPECT_EQ(binding->observedCount(), 1u);
    name.set("Dan");
    settle();
    // The third redraw came from showName; the change to "Dan" added none.
    EXPECT_EQ(binding->redrawCount(), 3);
}

TEST(Binding, EndsWithTheWidget) {
    Rx<int> count(0);
    int redraws = 0;
    auto* label = new QLabel;
    QPointer<Binding> binding = bind(label, [&] { ++redraws; label->setNum(count.value()); });
    count.set(1);  // a redraw is queued ...
    delete label;  // ... and the widget goes before it runs
    EXPECT_TRUE(binding.isNull());
    settle();
    count.set(2);
    settle();
    // Only the draw made by bind() ran. The queued one would have used the deleted label.
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(count.observable().listenerCount(), 0u);
}

TEST(Binding, ObservableMayDieBeforeTheBinding) {
    auto rx = std::make_unique<Rx<int>>(1);
    QLabel label;
    // The pointer is captured by reference and is empty by the time the queued redraw runs, hence
    // the test before reading.
    auto* binding = bind(&label, [&] { label.setNum(rx ? rx->value() : -1); });
    rx->set(2);
    rx.reset();
    settle();
    EXPECT_EQ(label.text(), "-1");
    // The last redraw read no observable, so nothing is left to observe.
    EXPECT_EQ(binding->observedCount(), 0u);
}
