#pragma once

#include "platform/reactive/subscription.h"

#include <QPointer>
#include <QStackedWidget>
#include <functional>

class QPropertyAnimation;

namespace palvo {

class PageController;

// A page view that cannot be swiped. A page is built afresh each time it comes into view (so a page
// that loads its data when created loads it again), then slides in sideways with the controller's
// duration and curve. The controller must outlive the view.
class AnimatedPageView : public QStackedWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*(int index, QWidget* parent)>;
    AnimatedPageView(PageController& controller, int pageCount, PageBuilder buildPage, QWidget* parent = nullptr);

    int pageCount() const { return count(); }

private:
    void showPage(int index);

    PageController& controller_;
    PageBuilder buildPage_;
    Subscription subscription_;
    QPointer<QPropertyAnimation> slide_;
};

}  // namespace palvo
