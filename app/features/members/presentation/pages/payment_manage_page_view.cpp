/*
 * Holds the two steps of a payment update in one animated page view. It shares
 * paymentPageController with the member controller, whose onSwitchPaymentSubPagesEvent moves
 * between the steps.
 */
#include "app/features/members/presentation/pages/payment_manage_page_view.h"

#include "app/components/page_view/animated_page_view.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/pages/select_subscription_page.h"
#include "app/features/members/presentation/pages/update_payment_page.h"

#include <QVBoxLayout>

// The page factory keeps a reference to the controller, so the controller must outlive this view.
PaymentManagePageView::PaymentManagePageView(SelectedMemberController& controller, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new palvo::AnimatedPageView(
        controller.state().paymentPageController, 2,
        [&controller](int index, QWidget* parent) -> QWidget* {
            // Index 0 is the subscription choice; the view has two pages, so what remains is index
            // 1, the period.
            if (index == 0) {
                auto* select = new SelectSubscriptionPage(controller, parent);
                select->setObjectName(QStringLiteral("selectSubscriptionPage"));
                return select;
            }
            auto* update = new UpdatePaymentPage(controller, parent);
            update->setObjectName(QStringLiteral("updatePaymentPage"));
            return update;
        },
        this);
    layout->addWidget(pages_);
}

int PaymentManagePageView::currentPage() const { return pages_->currentIndex(); }
