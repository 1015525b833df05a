#pragma once

#include <QPointer>
#include <QWidget>

class SelectedMemberController;
class QVBoxLayout;

// The payments panel: whether the member is up to date, the next payment, the subscription and the
// payment history (two rows until "Show more").
class PaymentView : public QWidget {
    Q_OBJECT
public:
    explicit PaymentView(SelectedMemberController& controller, QWidget* parent = nullptr);
    ~PaymentView() override;

private:
    void rebuild();
    SelectedMemberController& controller_;
    QPointer<SelectedMemberController> guard_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
