/*
 * Lays out a picture beside a column of text lines and makes the block act as one button when a
 * tap action is given. The constructor builds the children once from the options. After that just
 * the hover flag changes: entering and leaving set it and ask for a repaint, and paintEvent draws
 * the highlight from it.
 */
#include "app/features/dashboard/presentation/widgets/presentation_menu_widget.h"

#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/image_network_palvo/palvo_image_network.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr QSize kPicture{64, 64};

// The application's mark, drawn where no picture path is given.
class ApplicationIcon : public QWidget {
public:
    explicit ApplicationIcon(QWidget* parent) : QWidget(parent) { setFixedSize(kPicture); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palvo::colors::selectedBorder);
        p.drawRoundedRect(rect(), 12, 12);
        p.setPen(palvo::colors::text);
        p.setFont(palvo::palvoFont(800, 38));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("P"));
    }
};

// Both branches give a widget of the fixed kPicture size, so the text column starts at the same
// place with or without a path. An empty string still counts as a path; only nullopt selects the
// drawn icon.
QWidget* picture(const std::optional<QString>& path, QWidget* parent) {
    if (!path) return new ApplicationIcon(parent);
    palvo::PalvoImageNetwork::Options options;
    options.imageUrl = *path;
    options.size = kPicture;
    options.placeholder = new palvo::LinearProgressIndicatorCustom(0.15);
    options.errorWidget = new palvo::LinearProgressIndicatorCustom(0.15);
    options.cornerRadius = 10;
    auto* image = new palvo::PalvoImageNetwork(options, parent);
    image->setFixedSize(kPicture);
    return image;
}

}  // namespace

PresentationMenuWidget::PresentationMenuWidget(const Options& options, QWidget* parent)
    : QWidget(parent), onTap_(options.onTap) {
    const auto& fonts = palvo::AppFontStyles::instance();
    // The hand cursor, the highlight and the tap all depend on onTap_, so a block without an
    // action looks and acts like plain content.
    if (onTap_) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 14, 8);
    row->setSpacing(12);
    row->addWidget(picture(options.imagePath, this));
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    // A long gym name or subtitle is shortened with "…" (its whole text as tool tip) when the bar is narrow.
    auto* title = new palvo::ElidedLabel(1, this);
    title->setText(options.title);
    title->setObjectName(QStringLiteral("title"));
    palvo::applyTextStyle(title, fonts.createStyle(700, 20));
    auto* subtitle = new palvo::ElidedLabel(1, this);
    subtitle->setText(options.subtitle);
    palvo::applyTextStyle(subtitle, fonts.createStyle(300, 14, palvo::colors::divider));
    column->addStretch(1);
    column->addWidget(title);
    column->addWidget(subtitle);
    // With version "2.1" and build "57" the line reads "2.1 (57)"; when either is missing the line
    // is left out.
    if (options.version && options.build) {
        auto* version = new QLabel(*options.version + " (" + *options.build + ")", this);
        version->setObjectName(QStringLiteral("version"));
        palvo::applyTextStyle(version, fonts.createStyle(300, 12, palvo::colors::hint));
        column->addWidget(version);
    }
    column->addStretch(1);
    // The stretch factor gives the text all the width that the picture leaves.
    row->addLayout(column, 1);
}

void PresentationMenuWidget::paintEvent(QPaintEvent*) {
    // The highlight is painted by the parent, so the picture and the labels, being children, are
    // drawn on top of it.
    if (!onTap_ || !hovered_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palvo::colors::secondary);
    p.drawRoundedRect(rect(), 10, 10);
}

void PresentationMenuWidget::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void PresentationMenuWidget::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void PresentationMenuWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that got the press even when the pointer has left it, so
    // the position test lets the user cancel a tap by dragging away. onTap_ is tested first
    // because calling an empty std::function throws.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
}
