/*
 * Seeds demo data on top of the members fixture, signs in its administrator and starts the
 * dashboard's streams. Set-up ends only when the gym's code has arrived, so tests can build pages
 * straight away.
 */
#pragma once

#include "services/local/demo_seeder.h"
#include "tests/app/features/members/members_fixture.h"
#include "tests/screens/screen_render.h"

namespace palvo::test {

// The members fixture over the demo gym, with its administrator signed in and the dashboard's gym read.
class DemoMembersScreens : public MembersFixture {
protected:
    void SetUp() override {
        MembersFixture::SetUp();
        ASSERT_TRUE(services::seedDemo(*backend, *services->store, "http://127.0.0.1:9/storage", "bucket", {"admin@demo.test",
                                       "pw"}, {}, clock::now()));
        const auto admins = await(Firestore::instance().collection("admins").get());
        controllers().find<UserController>().admin.set(AdminModel::fromDocument(admins.docs()[0].data(), admins.docs()[0].path()));
        await(controllers().find<DashboardController>().initStreams());
        ASSERT_TRUE(waitUntil([&] { return dashboardState().gym.value().code.has_value(); }));
    }
    void TearDown() override {
        // Tests change the process-wide default locale themselves, so it is put back here.
        QLocale::setDefault(previousLocale);
        MembersFixture::TearDown();
    }
    // Copies the default locale when the fixture is constructed, before a test can change it.
    const QLocale previousLocale;
};

}  // namespace palvo::test
