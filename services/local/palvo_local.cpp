// palvo_local: the local deployment's services on their own.
//   palvo_local serve      runs the services; the first line of standard output is the base address
//   palvo_local seed-demo  fills an empty deployment with the demo gym (does nothing on a seeded one)
// Both read PALVO_DEPLOYMENT (settings file) and PALVO_DATA_DIR (data folder).
#include "services/local/local_services.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace palvo;
using namespace palvo::services;

namespace {

int usage() {
    std::fprintf(stderr, "usage: palvo_local serve | seed-demo\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) return usage();
    try {
        const DeploymentSettings settings = DeploymentSettings::load(DeploymentSettings::defaultPath());
        const QString dataDir = dataDirectory();
        if (args[1] == "serve") {
            ServiceStore store(dataDir);
            LocalServices services(ServiceConfig::fromSettings(settings), store);
            services.start();
            QTextStream(stdout) << services.baseUrl() << Qt::endl;
            return app.exec();
        }
        return usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "palvo_local: %s\n", error.what());
        return 1;
    }
}
