#pragma once

#include <QWidget>

class SelectedMemberController;

namespace palvo {
class AnimatedPageView;
}

// The payment-update panel: choosing the subscription (page 0) and the period (page 1). The pages
// move by code only, never by a swipe.
class PaymentManagePageView : public QWidget {
    Q_OBJECT
public:
    explicit PaymentManagePageView(SelectedMemberController& controller, QWidget* parent = nullptr);
    int currentPage() const;

private:
    palvo::AnimatedPageView* pages_;
};
