/*
 * Each test gets a new in-memory store and local services whose member routes work on that same
 * store, so app writes and service writes meet in one set of documents. SetUp freezes the clock,
 * starts the services, points the settings at them, then seeds one gym and one member built by the
 * free helpers. put, stored and entryOf go straight to the store.
 */
#pragma once

// The members feature on an in-memory document store that the local member services share, the
// build's deployment settings pointed at those services on loopback, the English texts, and a fixed
// clock on a Saturday afternoon.

#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"
#include "platform/settings/deployment_settings.h"
#include "services/local/member_services.h"
#include "tests/services/services_fixture.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace palvo::test {

inline const QDateTime kMembersNow(QDate(2026, 3, 14), QTime(15, 20, 5));

// The day and time are taken in the machine's local zone, as in kMembersNow, so stamps and the
// fixed clock stay comparable in whatever zone the tests run.
inline Value stampAt(const QDate& day, QTime time = QTime(0, 0)) {
    return Timestamp{QDateTime(day, time).toSecsSinceEpoch(), 0};
}

// Against the clock's 14 March 2026, a next_payment of 1 March is 13 days past, so an entry starts
// out overdue.
inline ValueMap memberEntry(const QString& gym, std::int64_t code, const Value& sessions) {
    return ValueMap{{"code", code}, {"name", gym}, {"gymImagePath", Value()}, {"subscriptionTypeName", "Gold"},
                    {"timeSubscriptionRestriction", Value()}, {"recurringJobId", Value()},
                    {"numberOfSessions", sessions}, {"last_payment", stampAt(QDate(2026, 2, 1))},
                    {"next_payment", stampAt(QDate(2026, 3, 1))}, {"last_check_in", stampAt(QDate(2026, 3, 10))},
                    {"last_payment_check_date", Value()}, {"payment", ValueArray{}}};
}

// Whatever entries are passed, current_gym is Central and gymIds holds only 1; a test about
// another gym has to set both itself.
inline ValueMap memberDoc(const QString& uid, const QString& name, ValueArray entries) {
    return ValueMap{{"email", uid + "@gym.test"}, {"name", name}, {"user_ID", uid}, {"date_of_birth", Value()},
                    {"phone_number", Value()}, {"city", Value()}, {"address", Value()},
                    {"job_description", Value()}, {"deviceToken", "device-" + uid}, {"localeCode", "ro"},
                    {"date_of_registration", "2025-01-10"}, {"is_admin", false}, {"onboarded", true},
                    {"hasGDPR", true}, {"hasPersonalAgreement", Value()}, {"current_gym", "Central"},
                    {"image_source", Value()}, {"imagePath", "https://img.test/" + uid + ".png"},
                    {"partnerEmail", Value()}, {"childName", Value()}, {"gym_subscriptions", std::move(entries)},
                    {"gymIds", ValueArray{1}}};
}

class PaymentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock::setFixed(kMembersNow);
        const DeploymentSettings built = DeploymentSettings::load(buildDir() + "/data/deployment.json");
        const services::ServiceConfig config = services::ServiceConfig::fromSettings(built);
        services = std::make_unique<ServicesFixture>(config);
        services::addMemberRoutes(*services->server, config, *store);
        // services->base can be read only once the services exist, so the app's settings are a
        // copy of the built ones, changed after the start.
        DeploymentSettings settings = built;
        settings.setLocalBaseUrl(services->base);
        DeploymentSettings::setInstance(settings);

        Firestore::setDefault(store);
        controllers().reset();
        injector().reset();
        registerAppLocalizations(QLocale(QStringLiteral("en_US")));
        put("gyms/Central", ValueMap{{"name", "Central"}, {"code", 1}, {"locations", Value()}});
        put("users/m-1", memberDoc("m-1", "Ana Pop", ValueArray{memberEntry("Central", 1, 5), memberEntry("North", 2, 3)}));
    }
    void TearDown() override {
        controllers().reset();
        injector().reset();
        clock::reset();
    }
    void put(const QString& path, const ValueMap& data) { store->commit({Write{Write::Kind::Set, path, WriteData(data)}}); }
    ValueMap stored(const QString& path) { return store->getDocument(path).value_or(ValueMap{}); }
    // index counts stored entries from 0: for m-1, 0 is Central and 1 is North. The field is
    // dereferenced unchecked, so the user must already be stored.
    ValueMap entryOf(const QString& uid, int index) {
        return stored("users/" + uid).find("gym_subscriptions")->toArray().at(index).toMap();
    }

    // Declared before services and so destroyed after them, because the member routes are set up
    // on this store.
    std::shared_ptr<SqliteBackend> store = SqliteBackend::openInMemory();
    std::unique_ptr<ServicesFixture> services;
};

}  // namespace palvo::test
