/*
 * Gives each test a clean process state and complete documents to alter. A test starts from one of
 * the document builders, changes or removes a key, saves it with store() and calls the code under
 * test. It then looks at the collected log lines, the notice on show or the UserController. SetUp
 * and TearDown handle state that is global to the process, so tests built on the fixture must run
 * one after another within a process.
 */
#pragma once

// Stored documents and the process set-up shared by the tests of the shared data sources,
// controllers and the profile-field dialog: an in-memory store, the English texts, the controllers
// that the data sources look up, and a fixed clock.

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/components/snack_bar/toast_widget.h"
#include "app/core/common_controllers/update_data_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"
#include "platform/firestore/backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "platform/logging/logger.h"
#include "platform/registry/controller_registry.h"
#include "platform/registry/service_locator.h"
#include "tests/support/test_support.h"
#include "tests/support/unreachable_backend.h"

#include "platform/navigation/overlay.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace palvo::test {

inline ValueMap adminDocument(const QString& uid, const QString& currentGym = "Central",
                              ValueArray gyms = {ValueMap{{"name", "Central"}, {"blockSales", true}}}) {
    return ValueMap{{"email", uid + "@palvo.test"}, {"name", "Ana Pop"}, {"user_ID", uid},
                    {"date_of_birth", Value()}, {"phone_number", "+40721234567"}, {"city", "Cluj"},
                    {"job_description", Value()}, {"deviceToken", Value()}, {"localeCode", "ro"},
                    {"date_of_registration", "2024-03-05"}, {"is_admin", true}, {"onboarded", true},
                    {"is_approved", true}, {"isSuperAdmin", false}, {"current_gym", currentGym},
                    {"image_source", Value()}, {"imagePath", Value()}, {"gym_subscriptions", std::move(gyms)}};
}

// Uid and e-mail are separate arguments here, so that two members can share an address in the
// lookup tests.
inline ValueMap memberDocument(const QString& uid, const QString& email, const QString& name = "Ion Ionescu") {
    return ValueMap{{"email", email}, {"name", name}, {"user_ID", uid}, {"date_of_birth", Value()},
                    {"phone_number", Value()}, {"city", Value()}, {"address", Value()},
                    {"job_description", Value()}, {"deviceToken", Value()}, {"localeCode", Value()},
                    {"date_of_registration", "2024-01-10"}, {"is_admin", false}, {"onboarded", true},
                    {"hasGDPR", true}, {"hasPersonalAgreement", Value()}, {"current_gym", "Central"},
                    {"image_source", Value()}, {"imagePath", Value()}, {"partnerEmail", Value()},
                    {"childName", Value()}, {"gym_subscriptions", ValueArray{}}, {"gymIds", ValueArray{Value(1)}}};
}

// Every key a light gym read takes.
inline ValueMap gymDocument(const QString& name, std::int64_t code) {
    // The caller chooses name and code. The rest is fixed, so a test that wants a malformed gym
    // overwrites one key, for example hasSales with text.
    return ValueMap{{"code", code}, {"name", name}, {"paymentApiKey", Value()}, {"deviceEndpointOn", Value()},
                    {"deviceEndpointOff2", Value()}, {"invoiceSeries", "PLV"}, {"deviceEndpointOn2", Value()},
                    {"hasInventoryAndSales", false}, {"enableCardPaymentsBeforeEnding", false},
                    {"sendEmailCountdown", Value()}, {"subscriptionTypes", ValueArray{}},
                    {"hasPartnerControl", false}, {"hasLocationService", false}, {"hasSales", true},
                    {"gymImagePath", Value()}, {"gymEnrolmentCode", Value()}, {"latitude", 46.77},
                    {"longitude", 23.6}, {"turnstileDelay", Value()}, {"recurringAcceptancePeriod", Value()},
                    {"isRecurringOnlyForCardPayment", Value()}, {"hasGenerateInvoice", false},
                    {"gymCurrency", "RON"}};
}

// A fresh store and fresh controllers for each test; log lines are collected.
class SharedServicesFixture : public ::testing::Test {
protected:
    // The order matters: the store and the controllers come first, and the window exists before
    // the overlay and the snack bar that are attached to it.
    void SetUp() override {
        Firestore::setDefault(SqliteBackend::openInMemory());
        // The texts outlive a single test, as TearDown leaves them registered. A test that
        // switches language has to put English back itself.
        if (!injector().isRegistered<AppLocalizations>()) registerAppLocalizations(QLocale("en_US"));
        controllers().reset();
        controllers().put<UserController>(std::make_unique<UserController>());
        // Registered as a factory, unlike UserController, which is built at once and is ready for
        // user().
        controllers().lazyPut<UpdateDataController>([] { return std::make_unique<UpdateDataController>(); });
        // A fixed time keeps results independent of the day of the run. It stands still until a
        // test calls clock::advance.
        clock::setFixed(QDateTime(QDate(2024, 3, 22), QTime(10, 30)));
        logs.clear();
        // The sink captures this fixture object, so TearDown must remove it before the object is
        // destroyed.
        Logger::setSink([this](const QString& line) { logs << line; });
        window = std::make_unique<QWidget>();
        window->resize(1280, 900);
        // The window is the overlay's Qt parent and deletes it, so the member is a plain pointer
        // that must not be deleted here and dangles once the window is reset.
        overlay = new Overlay(window.get());
        Overlay::setRoot(overlay);
        CustomSnackBar::instance().init(window.get());
    }
    // Undoes SetUp from the outside in. The overlay root is cleared while the overlay still
    // exists, then the window goes, then the clock runs on while the log sink and the controllers
    // are still in place.
    void TearDown() override {
        Overlay::setRoot(nullptr);
        window.reset();
        clock::advance(60000);  // lets the notice service finish with the window that is gone
        Logger::setSink(nullptr);
        clock::reset();
        controllers().reset();
    }

    // Waits for the write to finish, so a read on the next line of a test finds the document. A
    // failed write surfaces as an exception in the test.
    void store(const QString& path, const ValueMap& data) { await(Firestore::instance().doc(path).set(data)); }
    DocumentSnapshot read(const QString& path) { return await(Firestore::instance().doc(path).get()); }
    // Matches the marker anywhere in the line. The result is a copy, so it does not grow with
    // later log lines.
    QStringList errorLogs() const { return logs.filter("[ERROR]"); }
    UserController& user() { return controllers().find<UserController>(); }

    // The notice on show ("title / message"), or the empty text.
    QString shownNotice() const {
        // The cast gives null both when nothing is on show and when the current widget is of
        // another type; either way the text is empty.
        auto* toast = qobject_cast<ToastWidget*>(CustomSnackBar::instance().toastService().current());
        return toast ? toast->title() + " / " + toast->message() : QString();
    }

    QStringList logs;
    // Owned here and reset in TearDown rather than left to the destructor, so that the clock can
    // still be advanced after the window has gone.
    std::unique_ptr<QWidget> window;
    Overlay* overlay = nullptr;
};

}  // namespace palvo::test
