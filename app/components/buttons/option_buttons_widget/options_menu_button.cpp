/*
 * Opens an options menu in the window's overlay on a left click and keeps it beside the button.
 * openOptionBox builds the panel, gives the overlay placeOptionsMenu as the placing rule and then
 * watches the button's parents. A move or resize of one of them recomputes the region and asks the
 * overlay entry to lay itself out again. Choosing an entry closes the menu through the callback
 * given to the panel.
 */
#include "app/components/buttons/option_buttons_widget/options_menu_button.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/components/buttons/option_buttons_widget/options_menu.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "platform/navigation/overlay_entry.h"

namespace palvo {
namespace {
constexpr int kButton = 42;
constexpr int kIcon = 25;
constexpr int kGap = 8;

// On a width of 1000, a centre at 750 gives 0.5, rounded to 1; 749 gives 0.498, so 0; 250 gives
// -0.5, so -1. A centre outside the window can go further: 1300 gives 2. A size of 0 or less
// counts as the middle.
int region(double centre, double size) {
    return size > 0 ? static_cast<int>(std::lround(2.0 * centre / size - 1.0)) : 0;
}
}  // namespace

ScreenRegion computeScreenRegion(QPointF centre, QSizeF window) {
    return {region(centre.x(), window.width()), region(centre.y(), window.height())};
}

QPoint placeOptionsMenu(const QRect& anchor, const QSize& menu, const QSize& window) {
    const ScreenRegion r = computeScreenRegion(QRectF(anchor).center(), QSizeF(window));
    // With an anchor at x 900, 42 wide, a menu 200 wide and a window of 1000, the centre 921 is in
    // the right quarter, so left is 900 + 42 - 200 = 742.
    const int left = r.x > 0 ? anchor.x() + anchor.width() - menu.width() : anchor.x();
    const int top = r.y > 0 ? anchor.y() - kGap - menu.height() : anchor.y() + anchor.height() + kGap;
    return {left, top};
}

OptionsMenuButton::OptionsMenuButton(QList<MenuOptionItem> items, QWidget* parent)
    : QWidget(parent), items_(std::move(items)) {
    setFixedSize(kButton, kButton);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("options"));
}

// The panel's callback captures this button, so the menu is closed before the button goes.
OptionsMenuButton::~OptionsMenuButton() { menu_.close(); }

void OptionsMenuButton::openOptionBox() {
    if (isOpen() || items_.isEmpty()) return;
    Overlay* overlay = overlayFor(this);
    if (!overlay) return;
    computeRegion();
    auto* panel = new OptionsMenu(items_, colors::background, [this](const MenuOptionItem&) { closeOptionBox(); });
    menu_ = overlay->showAnchoredMenu(this, panel, placeOptionsMenu);
    watchAncestors();
}

void OptionsMenuButton::closeOptionBox() {
    if (!isOpen()) return;
    menu_.close();
    // Dropping the handle lets the next openOptionBox start from an empty one.
    menu_ = {};
}

void OptionsMenuButton::computeRegion() {
    const QWidget* window = this->window();
    const QPointF centre = QPointF(mapTo(window, QPoint(0, 0))) + QPointF(width() / 2.0, height() / 2.0);
    region_ = computeScreenRegion(centre, QSizeF(window->size()));
    update();
}

// The overlay follows the button's own moves; moves of its parents (a scrolled list, a resized
// panel) reach it only through here.
void OptionsMenuButton::watchAncestors() {
    // The filters of the previous opening go first, as the button may have been moved to other
    // parents since. Parents deleted meanwhile read as null and are skipped.
    for (const auto& w : watched_)
        if (w) w->removeEventFilter(this);
    watched_.clear();
    // Stops below the window, which gets no filter itself.
    for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_ << w;
    }
}

void OptionsMenuButton::updateOptionBox() {
    computeRegion();
    if (!isOpen()) return;
    if (auto* entry = qobject_cast<OverlayEntry*>(menu_.content()->parentWidget())) entry->relayout();
}

bool OptionsMenuButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) updateOptionBox();
    // The event is only observed: it goes on to the parent widget as usual.
    return QWidget::eventFilter(watched, event);
}

void OptionsMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPoint corner((width() - kIcon) / 2, (height() - kIcon) / 2);
    painter.drawPixmap(corner, renderSvg(QStringLiteral("assets/general_icons/options_dots.svg"), {kIcon, kIcon},
                                         Qt::white, devicePixelRatioF()));
}

void OptionsMenuButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openOptionBox();
}

}  // namespace palvo
