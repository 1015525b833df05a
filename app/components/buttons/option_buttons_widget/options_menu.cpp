/*
 * Draws the panel of an options menu and turns a click on an entry into the caller's actions. The
 * constructor stacks one MenuEntry per item in a column inside a scroll area. Each entry holds a
 * callback with its index; a left click leads to choose, which runs the item's action and then the
 * after-choice callback. sizeHint and scrolls use the same height sum, so they agree on when the
 * list overflows.
 */
#include "app/components/buttons/option_buttons_widget/options_menu.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"

namespace palvo {
namespace {
constexpr int kSide = 16;
constexpr int kIcon = 16;
constexpr int kGap = 8;
constexpr int kBorder = 2;
constexpr int kRadius = 10;

// One entry: icon, gap, title cut with an ellipsis when the panel is narrower than the text.
class MenuEntry : public QWidget {
public:
    MenuEntry(MenuOptionItem item, std::function<void()> onChosen, QWidget* parent)
        : QWidget(parent), item_(std::move(item)), onChosen_(std::move(onChosen)) {
        setFixedHeight(OptionsMenu::kEntryHeight);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(item_.title);
    }
    QSize sizeHint() const override {
        const int text = QFontMetrics(palvoFont(400, 12)).horizontalAdvance(item_.title);
        // A title 100 wide gives 16 + 16 + 8 + 100 + 4 + 16 = 160. At that width paintEvent has
        // 160 - 56 = 104 for the text, so nothing is cut; both must use the same font.
        return {kSide + kIcon + kGap + text + 4 + kSide, OptionsMenu::kEntryHeight};  // 4: room for rounding
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int top = (height() - kIcon) / 2;
        if (!item_.iconPath.isEmpty())
            painter.drawPixmap(kSide, top, renderSvg(item_.iconPath, {kIcon, kIcon}, Qt::white, devicePixelRatioF()));
        painter.setFont(palvoFont(400, 12));
        painter.setPen(colors::text);
        const QRect textRect(kSide + kIcon + kGap, 0, width() - kSide * 2 - kIcon - kGap, height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(item_.title, Qt::ElideRight, textRect.width()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the entry chooses nothing. The callback comes last because it may end
        // in the deletion of this entry.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onChosen_();
    }

private:
    MenuOptionItem item_;
    std::function<void()> onChosen_;
};
}  // namespace

OptionsMenu::OptionsMenu(QList<MenuOptionItem> items, QColor color,
                         std::function<void(const MenuOptionItem&)> afterChoice, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), color_(color), afterChoice_(std::move(afterChoice)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, kBorder, 0, kBorder);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Has no parent yet: setWidget below hands it to the scroll area. It must exist before the
    // loop, since buildOptionItem makes it the parent of each entry.
    column_ = new QWidget;
    auto* lines = new QVBoxLayout(column_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    for (int i = 0; i < items_.size(); ++i) lines->addWidget(buildOptionItem(i));
    scroll_->setWidget(column_);
    outer->addWidget(scroll_);

    auto* shadow = new QGraphicsDropShadowEffect(this);  // elevation 10
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 5);
    shadow->setColor(QColor(0, 0, 0, 110));
    setGraphicsEffect(shadow);
}

QWidget* OptionsMenu::buildOptionItem(int index) {
    return new MenuEntry(items_[index], [this, index] { choose(index); }, column_);
}

void OptionsMenu::choose(int index) {
    if (index < 0 || index >= items_.size()) return;
    const MenuOptionItem item = items_[index];  // the after-choice action may delete this menu
    if (item.action) item.action();
    if (afterChoice_) afterChoice_(item);
}

QSize OptionsMenu::sizeHint() const {
    int width = 0;
    // The direct children of column_ that are widgets are the entries, so the widest title sets
    // the width; without items it stays 0.
    for (QWidget* entry : column_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        width = std::max(width, entry->sizeHint().width());
    const int content = static_cast<int>(items_.size()) * kEntryHeight + 2 * kBorder;
    // 11 entries need 11 * 38 + 4 = 422 and fit. 12 need 460, so the height stops at 430 and the
    // scroll bar's width is added to leave the titles their room.
    if (content > kMaxHeight) width += scroll_->verticalScrollBar()->sizeHint().width();
    return {width, std::min(content, kMaxHeight)};
}

bool OptionsMenu::scrolls() const { return static_cast<int>(items_.size()) * kEntryHeight + 2 * kBorder > kMaxHeight; }

void OptionsMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards puts the outline, 1 wide, on pixel centres and keeps it inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, color_);
    painter.setPen(QPen(colors::background, 1));
    painter.drawPath(shape);
}

}  // namespace palvo
