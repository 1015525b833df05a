#pragma once

#include <QDateTime>
#include <QWidget>
#include <cstdint>
#include <optional>

class SelectedMemberController;

// The member page's panel buttons: details, payments, check-in (only while the member is paid up)
// and "Paid until", then the overdue warning when the next payment lies in the past.
class MemberButtons : public QWidget {
    Q_OBJECT
public:
    MemberButtons(SelectedMemberController& controller, std::optional<QDateTime> nextPayment,
                  std::optional<std::int64_t> sessions, QWidget* parent = nullptr);

private:
    void onPaidUntilTapped();

    SelectedMemberController& controller_;
    bool overdue_;
    std::optional<std::int64_t> sessions_;
};
