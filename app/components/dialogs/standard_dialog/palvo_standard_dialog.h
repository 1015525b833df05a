#pragma once

#include <QWidget>

namespace palvo {

// The frame of page dialogs: a 0xFF3B3B41 box with corners of radius 25, sized by the overlay
// to 40 % of the window's width and 80 % of its height (again after every resize); a taller page scrolls.
class PalvoStandardDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidthFraction = 0.4;
    static constexpr double kHeightFraction = 0.8;

    explicit PalvoStandardDialog(QWidget* page, QWidget* parent = nullptr);
    QWidget* page() const { return page_; }
    // Puts the focus into the page's first text field in Tab order (one that is shown, enabled and
    // editable), so that what the user types at once lands there; without one the focus stays.
    // Returns the field, or null.
    QWidget* focusFirstField();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* page_;
};

}  // namespace palvo
