#pragma once

#include "app/core/common_models/admin_model.h"
#include "services/local/demo_seeder.h"
#include "services/local/service_store.h"
#include "tests/app/features/dashboard/dashboard_fixture.h"
#include "tests/screens/screen_render.h"

#include <QTemporaryDir>

namespace palvo::test {

// The demo gym seeded into an in-memory store at a fixed moment, with its administrator signed in,
// in the texts and the locale (which orders dates) of the parameter's language.
class DemoGymScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QDateTime now = seededAt();
        clock::setFixed(now);
        auto backend = SqliteBackend::openInMemory();
        store = std::make_unique<services::ServiceStore>(dir.path());
        ASSERT_TRUE(services::seedDemo(*backend, *store, "http://127.0.0.1:9/storage", "bucket", {"admin@demo.test", "pw"}, {}, now));
        Firestore::setDefault(backend);
        controllers().reset();
        injector().reset();
        useLanguage(GetParam());
        QLocale::setDefault(QLocale(lang()));
        registerDashboard();
        const auto admins = await(Firestore::instance().collection("admins").get());
        ASSERT_FALSE(admins.empty());
        controllers().find<UserController>().admin.set(AdminModel::fromDocument(admins.docs()[0].data(), admins.docs()[0].path()));
    }
    void TearDown() override {
        QLocale::setDefault(previousLocale);
        controllers().reset();
        injector().reset();
        clock::reset();
    }
    // The moment the demo gym is seeded at, and the clock stands at.
    virtual QDateTime seededAt() const { return QDateTime(QDate(2024, 3, 14), QTime(18, 30)); }
    QString lang() const { return QString::fromLatin1(GetParam()); }
    const AdminModel& admin() const { return controllers().find<UserController>().admin.value(); }

    const QLocale previousLocale;
    QTemporaryDir dir;
    std::unique_ptr<services::ServiceStore> store;
};

}  // namespace palvo::test
