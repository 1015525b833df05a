// palvo_local: the local deployment without the console.
//   palvo_local serve      runs the services; the first line of standard output is the base address
//   palvo_local seed-demo  fills an empty deployment with the demo gym (nothing on a seeded one) and
//                          prints the demo login
// Both read PALVO_DEPLOYMENT (settings file) and PALVO_DATA_DIR (data folder), like the console. With a
// cloud deployment's settings they work on its database emulator and stand in for its services
// (see LocalDeployment).
#include "services/local/local_deployment.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace palvo;
using namespace palvo::services;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || (args[1] != "serve" && args[1] != "seed-demo")) {
        std::fprintf(stderr, "usage: palvo_local serve | seed-demo\n");
        return 2;
    }
    try {
        const DeploymentSettings settings = DeploymentSettings::load(DeploymentSettings::defaultPath());
        LocalDeployment deployment(settings, dataDirectory());
        QTextStream out(stdout);
        if (args[1] == "serve") {
            out << deployment.baseUrl() << Qt::endl;
            return app.exec();
        }
        const bool seeded = deployment.seedDemoIfEmpty();
        // A cloud deployment's gym lives in its database; the data folder then holds the services' own files.
        const QString where = settings.isLocal() ? dataDirectory() : "the database at " + settings.endpoint("database");
        out << (seeded ? "Demo gym created in " : "Demo data already present in ") << where << Qt::endl
            << "Demo login: " << settings.demo("adminEmail") << "  password: " << settings.demo("adminPassword")
            << Qt::endl;
        if (!settings.demo("deskEmail").isEmpty())
            out << "Second administrator (front desk): " << settings.demo("deskEmail")
                << "  password: " << settings.demo("deskPassword") << Qt::endl;
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "palvo_local: %s\n", error.what());
        return 1;
    }
}
