#pragma once

// The dashboard's registrations on an in-memory store, a window with an overlay for dialogs and
// notices, and an administrator whose rights in the gym are chosen per test.

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/components/snack_bar/toast_widget.h"
#include "platform/navigation/overlay.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"

#include <QWidget>
#include <optional>

namespace palvo::test {

struct AdminRights {
    std::optional<bool> blockPostNews = false;
    std::optional<bool> blockPostDetailsAndSubscriptions = false;
};

class GymPanelTest : public DashboardTest {
protected:
    void SetUp() override {
        DashboardTest::SetUp();
        host = new QWidget;
        host->resize(1280, 800);
        overlay = new Overlay(host);
        Overlay::setRoot(overlay);
        host->show();
        CustomSnackBar::instance().init(host);
        signInAs("Alpha");
    }
    void TearDown() override {
        // Lets the notices of this test run out, so the next test starts with none shown or waiting.
        for (int i = 0; i < 20; ++i) {
            clock::advance(1000);
            settle();
        }
        delete host;
        Overlay::setRoot(nullptr);
        settle();
        DashboardTest::TearDown();
    }

    void signInAs(const QString& gym, AdminRights rights = {}) {
        AdminModel admin;
        admin.user_ID = QStringLiteral("admin-1");
        admin.current_gym = gym;
        admin.is_approved = true;
        admin.name = QStringLiteral("Ana Pop");
        admin.email = QStringLiteral("ana@alpha.test");
        admin.image_source = QStringLiteral("admins/admin-1/ana.png");
        ValueMap entry{{"name", gym}};
        if (rights.blockPostNews) entry["blockPostNews"] = *rights.blockPostNews;
        if (rights.blockPostDetailsAndSubscriptions)
            entry["blockPostDetailsAndSubscriptions"] = *rights.blockPostDetailsAndSubscriptions;
        admin.gym_subscriptions = QList<ValueMap>{entry};
        controllers().find<UserController>().admin.set(admin);
    }

    // The array `key` of gyms/<gym> as stored.
    ValueArray stored(const QString& gym, const QString& key) {
        const DocumentSnapshot snapshot = await(Firestore::instance().doc("gyms/" + gym).get());
        const Value* value = snapshot.field(key);
        return value && value->isArray() ? value->toArray() : ValueArray();
    }
    void storeArray(const QString& gym, const QString& key, const ValueArray& items) {
        WriteData data;
        data.set(key, Value(items));
        await(Firestore::instance().doc("gyms/" + gym).update(data));
    }
    bool gymExists(const QString& gym) { return await(Firestore::instance().doc("gyms/" + gym).get()).exists(); }

    // The message of the notice on the screen, or empty.
    QString noticeMessage() {
        auto* toast = qobject_cast<ToastWidget*>(CustomSnackBar::instance().toastService().current());
        return toast ? toast->message() : QString();
    }
    // Waits until the dialog showing `widget` has gone; dialogs fade out on the console's clock.
    template <class W>
    bool closes(const QPointer<W>& widget) {
        return waitUntil([&] {
            clock::advance(100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return widget.isNull();
        });
    }

    QWidget* host = nullptr;
    Overlay* overlay = nullptr;
};

}  // namespace palvo::test
