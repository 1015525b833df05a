/*
 * Lays out an alert once, in the constructor: a transparent scroll area holds a column of head,
 * body and an optional row of actions, and the rounded surface is painted behind it. The size hint
 * comes from that column, so the alert asks for the room its whole content needs. Closing goes
 * through the dialog handler, which looks for the overlay starting from this widget.
 */
#include "app/components/dialogs/alert_dialog_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/themes.h"

namespace palvo {

namespace {
constexpr int kBodyWidth = 420;
}

AlertDialogFrame::AlertDialogFrame(const QString& iconPath, std::optional<QColor> iconTint, const QString& title,
                                   const QString& body, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 32, 22, 32);
    column->setSpacing(0);
    const TextStyle titleSmall = Themes::text(ThemeText::titleSmall);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new SvgPicture(iconPath, QSize(20, 20), iconTint, content), 0, Qt::AlignVCenter);
    auto* titleLabel = new QLabel(title, content);
    titleLabel->setWordWrap(true);
    applyTextStyle(titleLabel, titleSmall.withSize(18).withWeight(700));
    head->addWidget(titleLabel, 1);
    column->addLayout(head);
    column->addSpacing(14);

    auto* bodyLabel = new QLabel(body, content);
    bodyLabel->setWordWrap(true);
    // The height of a wrapped label depends on its width, so a fixed width settles the height.
    // With the side margins the column is 420 + 22 + 22 = 464 wide, unless another row needs more.
    bodyLabel->setFixedWidth(kBodyWidth);
    applyTextStyle(bodyLabel, titleSmall.withSize(16).withWeight(400));
    column->addWidget(bodyLabel);

    if (!actions.isEmpty()) {
        column->addSpacing(24);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        // The row belongs to no widget yet; the actions become children of the content when the
        // column takes the row in.
        for (QWidget* action : actions) row->addWidget(action);
        column->addLayout(row);
    }
    scroll->setWidget(content);
}

QSize AlertDialogFrame::sizeHint() const {
    auto* scroll = findChild<QScrollArea*>();
    // A QScrollArea limits its own hint by the font height, which would make a long body scroll
    // even in a high window; the content's hint has no such limit.
    return scroll->widget()->sizeHint() + QSize(2, 2);
}

void AlertDialogFrame::closeDialog() { PalvoDialogHandler::closeDialogOf(this); }

void AlertDialogFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, QColor::fromRgba(0xFF141416));
}

}  // namespace palvo
