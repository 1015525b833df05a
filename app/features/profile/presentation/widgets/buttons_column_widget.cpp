/*
 * Stacks the given widgets with dividers and paints a rounded panel behind them. Adding the
 * entries to the layout makes them children of this widget, which then owns them.
 */
#include "app/features/profile/presentation/widgets/buttons_column_widget.h"

#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/core/theme/palvo_colors.h"

ButtonsColumnWidget::ButtonsColumnWidget(int width, const QList<QWidget*>& entries, QWidget* parent)
    : QWidget(parent), width_(width) {
    // Only an upper limit, so the panel can still shrink; sizeHint asks for the same width.
    setMaximumWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        column->addWidget(entries[i]);
        // No divider follows the last entry: four entries get three dividers.
        if (i + 1 == entries.size()) break;
        auto* divider = new QFrame(this);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(palvo::colors::css(palvo::colors::divider.darker(250))));
        column->addWidget(divider);
    }
}

QSize ButtonsColumnWidget::sizeHint() const { return {width_, QWidget::sizeHint().height()}; }

// The background is painted here because a plain QWidget subclass draws none of its own.
void ButtonsColumnWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(box, palvo::colors::secondary);
}
