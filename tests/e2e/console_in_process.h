#pragma once

// The whole console in this process (host window, native plugins, application library), as the
// program starts it, on a deployment's settings file, signed in through its own login form; and what
// it holds, for the end-to-end tests and the benchmarks to watch. One console per process: the host's
// back ends live as long as the process.

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "host/engine_project.h"
#include "host/engine_window.h"
#include "host/local_backends.h"
#include "host/register_all_plugins.h"
#include "platform/navigation/navigator.h"
#include "platform/registry/controller_registry.h"
#include "platform/settings/deployment_settings.h"
#include "tests/support/test_support.h"

namespace palvo::test {

class ConsoleInProcess {
public:
    // Starts the console and signs in; empty once it shows the dashboard with today's check-ins, else
    // what went wrong.
    QString start(const QString& settingsFile, const QString& email, const QString& password) {
        // Never the desktop's own keyring: this console keeps its sign-in for this run only.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/palvo-test-bus");
        qputenv("PALVO_DEPLOYMENT", settingsFile.toUtf8());
        qputenv("PALVO_DATA_DIR", data_.path().toUtf8());
        qputenv("PALVO_TEST_SIGN_IN", (email + "\t" + password).toUtf8());
        DeploymentSettings::setInstance(DeploymentSettings::load(DeploymentSettings::defaultPath()));
        window_ = std::make_unique<host::EngineWindow>(host::MakeEngineProject(QDir(buildDir()).filePath("data").toStdString(), {}),
                                                       host::RegisterAllPlugins, host::startAfterFirstFrame);
        if (!window_->CreateTopLevelWindow("Palvo Admin", 0, 0, 1280, 720)) return window_->error();
        if (!waitUntil([] { return route() == "/dashboard" && !dashboard().isLoading.value(); }))
            return "the console did not reach the dashboard with its data (at " + route() + ")";
        return {};
    }
    // Closes the window while the application object still exists.
    void stop() { window_.reset(); }
    QWidget* window() const { return window_ ? window_->window() : nullptr; }

    static QString route() { return Navigator::root() ? Navigator::root()->currentRoute() : QString(); }
    static QString gym() { return controllers().find<UserController>().admin.value().current_gym.value_or(QString()); }
    static DashboardState& dashboard() { return controllers().find<DashboardController>().state(); }
    static int liveCount() { return dashboard().activeMembers.value(); }
    static QStringList todaysNames() {
        QStringList names;
        for (const CheckedInModel& entry : controllers().find<LogisticsController>().state().todayCheckIns.value())
            names << entry.name.value_or(QString());
        return names;
    }

private:
    QTemporaryDir data_;
    std::unique_ptr<host::EngineWindow> window_;
};

// The Node client's command (see node_client.mjs) that writes a check-in as a member's device does: in
// now and not out yet, or out now.
inline QJsonArray checkInFromDevice(const QString& gym, const QString& id, const QString& name, bool out = false) {
    const QString now = QTime::currentTime().toString("HH:mm");
    const QString path = "gyms/" + gym + "/check_in/" + TransformDateController::dayId(QDate::currentDate()) +
                         "/gym_access_entries/" + id;
    const QJsonValue null;
    return {"set", path,
            QJsonObject{{"name", name}, {"email", id + "@palvo-demo.local"}, {"time_in", now},
                        {"time_out", out ? QJsonValue(now) : null}, {"image_path", null}, {"time_in_access_level_two", null},
                        {"time_out_access_level_two", null}, {"access_level_two_title", null},
                        {"access_level_two_description", null}, {"dateUpdated", QJsonObject{{"$serverTime", true}}},
                        {"gymAccessUid", id}}};
}

}  // namespace palvo::test
