/*
 * Builds one line from level, name and message, then hands it to the sink if one is set, else to
 * stderr. The sink is a single static function shared by all loggers. Without PALVO_DEVELOPMENT,
 * write() returns before it builds anything.
 */
#include "platform/logging/logger.h"

#include <cstdio>

namespace palvo {

namespace {
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> instance;
    return instance;
}

const char* label(Logger::Level level) {
    switch (level) {
        case Logger::Level::Info: return "INFO";
        case Logger::Level::Error: return "ERROR";
        case Logger::Level::Debug: return "DEBUG";
    }
    return "?";
}
}  // namespace

Logger::Logger(QString name) : name_(std::move(name)) {}

bool Logger::enabled() {
#ifdef PALVO_DEVELOPMENT
    return true;
#else
    return false;
#endif
}

void Logger::write(Level level, const QString& message) const {
    if (!enabled()) return;
    QString line = QStringLiteral("[%1] ").arg(QLatin1String(label(level)));
    if (!name_.isEmpty()) line += name_ + QStringLiteral(": ");
    // Appended rather than passed to arg(), so a %1 inside the message stays as it is.
    line += message;
    try {
        if (auto& s = sink()) {
            s(line);
            return;
        }
    } catch (...) {
        return;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void Logger::setSink(std::function<void(const QString&)> s) { sink() = std::move(s); }

QString maskSecret(const QString& secret) {
    if (secret.isEmpty()) return {};
    // A secret of 12 characters shows its first 4; one of 11 shows only the asterisks.
    const int shown = secret.size() >= 12 ? 4 : 0;
    return secret.left(shown) + QStringLiteral("***");
}

}  // namespace palvo
