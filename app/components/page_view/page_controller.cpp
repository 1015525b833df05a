/*
 * Publishes page changes together with the timing a view needs to animate them.
 */
#include "app/components/page_view/page_controller.h"

#include <QTimer>
#include <qcorotimer.h>

namespace palvo {

QCoro::Task<void> PageController::animateToPage(int target, std::chrono::milliseconds duration, QEasingCurve curve) {
    // Duration and curve are set before the page, because the view reads them when it reacts to
    // the change.
    duration_ = duration;
    curve_ = std::move(curve);
    page.set(target);
    if (duration.count() > 0) co_await QCoro::sleepFor(duration);
}

void PageController::jumpToPage(int target) {
    duration_ = std::chrono::milliseconds(0);
    page.set(target);
}

}  // namespace palvo
