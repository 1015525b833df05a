#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "app/components/buttons/option_buttons_widget/options_menu_items.h"
#include "platform/navigation/overlay.h"

namespace palvo {

// Where a point lies on the window: x is −1 in the left quarter, 1 in the right quarter (from three
// quarters of the width on), 0 between; y likewise for the top and bottom quarters.
struct ScreenRegion {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenRegion&, const ScreenRegion&) = default;
};

// The region of `centre` on a window of `window` size: round(2·c ÷ size − 1), halves away from zero.
ScreenRegion computeScreenRegion(QPointF centre, QSizeF window);

// The options menu's top-left corner: towards the free side of the window given the anchor's region;
// right edges aligned in the right quarter (left edges otherwise), above the anchor with a gap of 8
// in the bottom quarter (below it otherwise).
QPoint placeOptionsMenu(const QRect& anchor, const QSize& menu, const QSize& window);

// The three-dots button (white, 25) on a 42 × 42 tap area that opens an options menu beside itself.
// The menu follows the button when the button or any of its parents moves or resizes.
class OptionsMenuButton : public QWidget {
    Q_OBJECT
public:
    explicit OptionsMenuButton(QList<MenuOptionItem> items, QWidget* parent = nullptr);
    ~OptionsMenuButton() override;

    bool isOpen() const { return menu_.isOpen(); }
    ScreenRegion screenRegion() const { return region_; }
    QWidget* menu() const { return menu_.content(); }

    // Does nothing while open or without entries.
    void openOptionBox();
    void closeOptionBox();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void computeRegion();
    void updateOptionBox();
    void watchAncestors();

    QList<MenuOptionItem> items_;
    OverlayHandle menu_;
    ScreenRegion region_;
    QList<QPointer<QWidget>> watched_;
};

}  // namespace palvo
