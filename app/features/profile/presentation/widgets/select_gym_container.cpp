/*
 * Draws one gym as a tappable row, a round photo beside a name of at most two lines, and reports a
 * tap through the callback given at construction. The selected flag is set only by the
 * constructor, so showing another gym as current takes newly built rows.
 */
#include "app/features/profile/presentation/widgets/select_gym_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/components/common_custom_widgts/round_network_photo.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"

SelectGymContainer::SelectGymContainer(const QString& name, const QString& imagePath, bool selected,
                                       std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), selected_(selected), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(16);
    auto* photo = new palvo::RoundNetworkPhoto(64, palvo::loadCachedNetworkImage, this);
    photo->setAddress(imagePath);
    row->addWidget(photo);
    name_ = new QLabel(this);
    palvo::applyTextStyle(name_, palvo::Themes::text(palvo::ThemeText::titleMedium));
    // The height comes from the label's font metrics, so the text style has to be applied before
    // this. A name longer than two lines is cut, and the tooltip still gives it in full.
    name_->setMaximumHeight(name_->fontMetrics().lineSpacing() * 2 + 2);
    name_->setWordWrap(true);
    name_->setText(name);
    name_->setToolTip(name);
    row->addWidget(name_, 1);
}

void SelectGymContainer::paintEvent(QPaintEvent*) {
    if (!selected_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = palvo::colors::divider;
    ground.setAlphaF(0.3);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(box, ground);
}

void SelectGymContainer::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the row and released outside does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}
