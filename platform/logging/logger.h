#pragma once

#include <QString>
#include <functional>

namespace palvo {

// The back end of the app's LoggerMixin. Development builds (PALVO_DEVELOPMENT) print
// "[INFO] message", "[ERROR] message", "[DEBUG] message" to stderr; release builds print nothing.
// Never throws. Mask tokens with maskSecret() before they reach a log line.
class Logger {
public:
    enum class Level { Info, Error, Debug };

    // `name` (optional) is printed after the level: "[INFO] InitialRoute: message".
    explicit Logger(QString name = {});

    void info(const QString& message) const { write(Level::Info, message); }
    void error(const QString& message) const { write(Level::Error, message); }
    void debug(const QString& message) const { write(Level::Debug, message); }
    void write(Level level, const QString& message) const;

    // True in development builds: whether log lines are printed at all.
    static bool enabled();
    // Replaces stderr as the destination of printed lines (tests); null restores stderr.
    static void setSink(std::function<void(const QString& line)> sink);

private:
    QString name_;
};

// A secret for a log line: at most its first 4 characters (only when it is long enough that they
// give nothing away), then "***". Empty stays empty.
QString maskSecret(const QString& secret);

}  // namespace palvo
