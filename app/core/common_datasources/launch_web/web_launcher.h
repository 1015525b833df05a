#pragma once

#include "app/core/logger/logger_mixin.h"

#include <QCoroTask>
#include <QString>
#include <stdexcept>

namespace palvo {

// Opens a web page in the browser.
class WebLauncher : private LoggerMixin {
public:
    // Thrown for a text that is not an absolute http(s) address.
    class FormatError : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };

    static WebLauncher& instance();

    // Opens `address` in the browser; whether it opened is not reported. Only http and https
    // addresses are opened: anything else (a file, a program's scheme) throws FormatError.
    QCoro::Task<void> launchWebPageWithUrl(QString address);

private:
    WebLauncher() = default;
};

}  // namespace palvo
