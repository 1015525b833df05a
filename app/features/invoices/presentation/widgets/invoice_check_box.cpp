/*
 * Paints an invoice's round check box and hands a mouse release to the controller, with the index
 * the box was built with. A tap leaves selected_ as it is: the controller changes the state, and
 * the new look needs a box built with the new flag.
 */
#include "app/features/invoices/presentation/widgets/invoice_check_box.h"

#include "app/features/invoices/presentation/controller/invoices_controller.h"

#include <QPainter>
#include <QPainterPath>

InvoiceCheckBox::InvoiceCheckBox(InvoicesController& controller, int index, bool selected, QWidget* parent)
    : QWidget(parent), controller_(controller), index_(index), selected_(selected) {
    // 18 at a scale of 1.3, with room for the ring.
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("invoiceCheckBox"));
}

void InvoiceCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An inset of 2 on each side turns the 26 wide box into a circle of 22, so the ring's pen,
    // half of which lies outside the outline, is not cut off.
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFF03C04A));
        painter.drawEllipse(circle);
        QPainterPath tick;
        // Fractions of the circle, so the tick scales with it: at 22 wide it starts near (7.9,
        // 13).
        tick.moveTo(circle.left() + circle.width() * 0.27, circle.center().y());
        tick.lineTo(circle.left() + circle.width() * 0.44, circle.top() + circle.height() * 0.68);
        tick.lineTo(circle.left() + circle.width() * 0.74, circle.top() + circle.height() * 0.33);
        painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }
}

void InvoiceCheckBox::mouseReleaseEvent(QMouseEvent*) { controller_.onTapInvoiceSelect(index_); }
