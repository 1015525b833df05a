#include "app/features/members/presentation/pages/payment_manage_page_view.h"

#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/pages/select_subscription_page.h"
#include "app/features/members/presentation/pages/update_payment_page.h"
#include "platform/reactive/binding.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

PaymentManagePageView::PaymentManagePageView(SelectedMemberController& controller, QWidget* parent)
    : QWidget(parent), pages_(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    auto* select = new SelectSubscriptionPage(controller, pages_);
    select->setObjectName(QStringLiteral("selectSubscriptionPage"));
    auto* update = new UpdatePaymentPage(controller, pages_);
    update->setObjectName(QStringLiteral("updatePaymentPage"));
    pages_->addWidget(select);
    pages_->addWidget(update);
    pages_->setCurrentIndex(controller.state().paymentPageController.page.value() == 0 ? 0 : 1);
    QPointer<SelectedMemberController> guard(&controller);
    palvo::bind(this, [this, guard] {
        if (guard) showPage(guard->state().paymentPageController.page.value());
    });
}

int PaymentManagePageView::currentPage() const { return pages_->currentIndex(); }

void PaymentManagePageView::showPage(int index) {
    index = index == 0 ? 0 : 1;
    if (index == pages_->currentIndex()) return;
    pages_->setCurrentIndex(index);
    // The page slides in from the side it comes from, 300 ms, easing in.
    QWidget* page = pages_->currentWidget();
    auto* slide = new QPropertyAnimation(page, "pos", page);
    const int width = pages_->width();
    slide->setDuration(300);
    slide->setEasingCurve(QEasingCurve::InCubic);
    slide->setStartValue(QPoint(index == 1 ? width : -width, 0));
    slide->setEndValue(QPoint(0, 0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
