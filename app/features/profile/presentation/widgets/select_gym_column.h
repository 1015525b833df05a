#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;
class ProfileController;
struct ProfileState;

// The expandable "Select Gym" panel: the current gym first, then the administrator's other gyms.
// A tap on a row makes that gym the current one.
class SelectGymColumn : public QWidget {
    Q_OBJECT
public:
    explicit SelectGymColumn(QWidget* parent = nullptr);

    QToolButton* header() const { return header_; }
    QWidget* rows() const { return rows_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw(const ProfileController& controller, ProfileState& state);

    QToolButton* header_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};
