#pragma once

#include "platform/reactive/rx.h"

#include <QCoroTask>
#include <QEasingCurve>
#include <chrono>

namespace palvo {

// Moves a page view by code (its pages cannot be swiped). GUI-free: the view watches `page` and
// slides to it with the duration and curve of the last move; a controller keeps its page while no
// view shows it, so a view created later opens on that page.
class PageController {
public:
    explicit PageController(int initialPage = 0) : page(initialPage) {}

    Rx<int> page;

    // Completes when the slide has ended.
    QCoro::Task<void> animateToPage(int target, std::chrono::milliseconds duration, QEasingCurve curve);
    void jumpToPage(int target);

    std::chrono::milliseconds duration() const { return duration_; }
    const QEasingCurve& curve() const { return curve_; }

private:
    std::chrono::milliseconds duration_{0};
    QEasingCurve curve_;
};

}  // namespace palvo
