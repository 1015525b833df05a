#include "tests/support/test_support.h"

#include <QThread>

#include <link.h>

#include <cstring>

namespace palvo::test {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!done()) QThread::usleep(200);
    }
    return true;
}

bool edgeStandsOutFrom(const QImage& image, const QColor& surface) {
    if (image.isNull()) return false;
    const int right = image.width() - 1, bottom = image.height() - 1;
    for (int x = 0; x <= right; ++x)
        if (image.pixelColor(x, 0).rgb() == surface.rgb() || image.pixelColor(x, bottom).rgb() == surface.rgb()) return false;
    for (int y = 0; y <= bottom; ++y)
        if (image.pixelColor(0, y).rgb() == surface.rgb() || image.pixelColor(right, y).rgb() == surface.rgb()) return false;
    return true;
}

void await(QCoro::Task<void>&& task, int timeoutMs) {
    std::exception_ptr error;
    bool finished = false;
    auto runner = [&](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto started = runner(std::move(task));
    if (!waitUntil([&] { return finished; }, timeoutMs)) throw std::runtime_error("task timed out");
    if (error) std::rethrow_exception(error);
}

// CTest names both; a program started by hand (a benchmark) falls back to where it was configured.
QString sourceDir() { return qEnvironmentVariable("PALVO_SOURCE_DIR", QStringLiteral(PALVO_CONFIGURED_SOURCE_DIR)); }
QString buildDir() { return qEnvironmentVariable("PALVO_BUILD_DIR", QStringLiteral(PALVO_CONFIGURED_BUILD_DIR)); }

bool libraryIsLoaded(const char* namePart) {
    struct Search {
        const char* namePart;
        bool found = false;
    } search{namePart};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->namePart)) s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

}  // namespace palvo::test
