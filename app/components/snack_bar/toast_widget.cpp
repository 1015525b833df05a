/*
 * Lays out an icon beside a title and a message, then paints a rounded rectangle in the given
 * colour behind them. The constructor does all the sizing, and the paint handler just fills
 * whatever size resulted.
 */
#include "app/components/snack_bar/toast_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/components/svg/svg_picture.h"
#include "app/core/theme/app_font_styles.h"

namespace palvo {

ToastWidget::ToastWidget(const QString& title, const QString& message, const QColor& color, const QString& iconPath,
                         QWidget* parent)
    : QWidget(parent), color_(color), iconPath_(iconPath) {
    // Keeps the corners outside the rounded path see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(kWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // No tint is passed, so the icon keeps the colours of its own file, and it stays level with
    // the title when the message wraps.
    row->addWidget(new SvgPicture(iconPath, QSize(20, 20), std::nullopt, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(title, this);
    applyTextStyle(title_, AppFontStyles::instance().createStyle(700, 16));
    message_ = new QLabel(message, this);
    message_->setWordWrap(true);
    // Both fonts must be set before the height is measured at the end, because the wrapping
    // depends on them.
    applyTextStyle(message_, AppFontStyles::instance().createStyle(600, 12));
    texts->addWidget(title_);
    texts->addWidget(message_);
    row->addLayout(texts, 1);
    // The texts never change, so the height the wrapped message needs is fixed here.
    setFixedHeight(layout()->heightForWidth(kWidth));
}

QString ToastWidget::title() const { return title_->text(); }
QString ToastWidget::message() const { return message_->text(); }

QSize ToastWidget::sizeHint() const { return QSize(kWidth, layout()->heightForWidth(kWidth)); }

// The children paint after their parent, so this fill lies beneath the icon and the texts.
void ToastWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, color_);
}

}  // namespace palvo
