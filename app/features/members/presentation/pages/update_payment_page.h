#pragma once

#include <QWidget>
#include <optional>

class SelectedMemberController;
class QVBoxLayout;

// The period of a cash payment: the calendar or the type's own period, the extend option and the
// Update button.
class UpdatePaymentPage : public QWidget {
    Q_OBJECT
public:
    explicit UpdatePaymentPage(SelectedMemberController& controller, QWidget* parent = nullptr);

    // What the Update button does: checks the period and the type's partner or child, then records.
    void onUpdatePressed();

private:
    void rebuild();
    void warn(const QString& en, const QString& ro);

    // What the page was laid out for: the rows that depend on the chosen type.
    struct Shape {
        bool hasDays = false;
        bool canExtend = false;
    };

    SelectedMemberController& controller_;
    std::optional<Shape> shape_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
