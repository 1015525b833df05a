/*
 * Keeps a stack with one slot per page and follows the controller's page value. On each valid
 * change the slot gets a newly built page, which becomes current and slides in if the view is
 * visible and the move has a duration.
 */
#include "app/components/page_view/animated_page_view.h"

#include "app/components/page_view/page_controller.h"
#include "platform/reactive/observable.h"

#include <QPropertyAnimation>

namespace palvo {

AnimatedPageView::AnimatedPageView(PageController& controller, int pageCount, PageBuilder buildPage, QWidget* parent)
    : QStackedWidget(parent), controller_(controller), buildPage_(std::move(buildPage)) {
    for (int i = 0; i < pageCount; ++i) addWidget(new QWidget(this));
    {
        // The view follows the page through its own subscription: a binding that builds the view
        // must not rebuild it (and lose the slide) on every page change.
        ReadTracker untracked;
        const int first = controller_.page.value();
        showPage(first >= 0 && first < pageCount ? first : 0);
    }
    subscription_ = controller_.page.subscribe([this](int index) { showPage(index); });
}

void AnimatedPageView::showPage(int index) {
    if (index < 0 || index >= count()) return;
    const int from = currentWidget() != nullptr && currentWidget()->property("built").toBool() ? currentIndex() : -1;
    if (slide_) slide_->stop();
    QWidget* page = buildPage_(index, this);
    page->setProperty("built", true);
    QWidget* old = widget(index);
    // Inserting first pushes the old page to index + 1, and removing it restores the count. Its
    // deletion is deferred, since a handler of that page may have caused this call.
    insertWidget(index, page);
    removeWidget(old);
    old->deleteLater();
    setCurrentIndex(index);
    if (controller_.duration().count() <= 0 || from < 0 || from == index || !isVisible()) return;
    // A higher index enters from the right, a lower one from the left.
    const int offset = index > from ? width() : -width();
    auto* slide = new QPropertyAnimation(page, "pos", this);
    slide->setDuration(int(controller_.duration().count()));
    slide->setEasingCurve(controller_.curve());
    slide->setStartValue(QPoint(offset, 0));
    slide->setEndValue(QPoint(0, 0));
    slide_ = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace palvo
