#pragma once

#include <QString>

#include "platform/logging/logger.h"

// Gives a class its own logger. Development builds print the level and the message; the shipped
// program prints nothing. Tokens must go through palvo::maskSecret before they reach a message.
class LoggerMixin {
public:
    void showLogsInfo(const QString& message) const { logger_.info(message); }
    void showLogsError(const QString& message) const { logger_.error(message); }
    void showLogsDebug(const QString& message) const { logger_.debug(message); }

protected:
    LoggerMixin() = default;
    ~LoggerMixin() = default;

private:
    palvo::Logger logger_;
};
