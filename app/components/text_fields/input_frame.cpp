/*
 * Wraps an editor in a painted box with a label, a hint and an error line. The owner puts its
 * widgets into row(), hands the editor to setEditor() and reports through setEmpty() and
 * setErrorText(); focus is picked up by an event filter. These states, with the enabled flag,
 * decide the border, the colours and the place of the label each time the box is painted. The hint
 * is given to the editor itself as its placeholder text.
 */
#include "app/components/text_fields/input_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace palvo {

namespace {
constexpr int kBoxHeight = 56;
constexpr int kFloatedLabelSize = 12;
}  // namespace

InputFrame::InputFrame(const InputDecoration& decoration, QWidget* parent) : QWidget(parent), decoration_(decoration) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* box = new QWidget(this);
    box->setMinimumHeight(kBoxHeight);
    box->setAttribute(Qt::WA_TranslucentBackground);
    row_ = new QHBoxLayout(box);
    // With a label, the row starts at 22, just below the floated label, which is painted from 4 to
    // 22. Without one, that room isn't needed.
    const int top = decoration_.label.isEmpty() ? 8 : 22;
    row_->setContentsMargins(12, top, 12, 6);
    row_->setSpacing(8);
    column->addWidget(box);
    error_ = new QLabel(this);
    error_->setWordWrap(true);
    error_->setContentsMargins(12, 0, 12, 0);
    applyTextStyle(error_, decoration_.errorStyle);
    error_->hide();
    column->addWidget(error_);
}

void InputFrame::setEditor(QWidget* editor) {
    editor_ = editor;
    // The focus belongs to the editor, not to the frame, so the frame has to watch the editor's
    // events to know when to redraw.
    editor->installEventFilter(this);
    QPalette p = editor->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::PlaceholderText, decoration_.hintStyle.color);
    editor->setPalette(p);
    editor->setAutoFillBackground(false);
    // The editor must not paint a background or border of its own, or it would cover the box drawn
    // by the frame beneath it.
    editor->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setFrame(false);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        plain->setFrameShape(QFrame::NoFrame);
    }
    refreshHint();
}

void InputFrame::setEmpty(bool empty) {
    // The frame starts out as empty, so a field that opens with a text must report it, or the
    // label would be drawn over that text.
    if (empty_ == empty) return;
    empty_ = empty;
    refreshHint();
}

void InputFrame::setErrorText(const QString& message) {
    errorText_ = message;
    error_->setText(message);
    // Hiding the label when there is no message also gives back its height in the column.
    error_->setVisible(!message.isEmpty());
    update();
}

bool InputFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        focused_ = event->type() == QEvent::FocusIn;
        refreshHint();
    }
    // The event is only observed, so the editor still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void InputFrame::changeEvent(QEvent* event) {
    // The border depends on the enabled state, so a change of it needs a repaint.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

// A frame without a label counts as floated, which lets its hint show from the start.
bool InputFrame::floated() const { return focused_ || !empty_ || decoration_.label.isEmpty(); }

QRect InputFrame::boxRect() const {
    // The box is the first item in the column. Its height leaves out the error line below, so the
    // border doesn't enclose the message.
    const int height = layout()->itemAt(0)->widget()->height();
    return QRect(0, 0, width(), height);
}

void InputFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool error = !errorText_.isEmpty();
    // Disabled wins over error and focus; an error then wins over plain focus, with a border of
    // its own for the two together.
    const InputBorder border = !isEnabled()   ? decoration_.disabledBorder
                               : error && focused_ ? decoration_.focusedErrorBorder
                               : error             ? decoration_.errorBorder
                               : focused_          ? decoration_.focusedBorder
                                                   : decoration_.enabledBorder;
    const qreal half = border.width / 2;
    // A pen is centred on its path, so the box shrinks by half the border width: a border of 2
    // moves each edge in by 1 and isn't clipped at the widget's edge.
    const QRectF box = QRectF(boxRect()).adjusted(half, half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(box, border.radius, border.radius);
    if (decoration_.filled) p.fillPath(path, focused_ ? decoration_.focusColor : decoration_.fillColor);
    p.setPen(QPen(border.color, border.width));
    p.drawPath(path);

    if (decoration_.label.isEmpty()) return;
    TextStyle style = decoration_.labelStyle;
    // An error colours the label even while the field has the focus; otherwise a focused label
    // takes the colour of the border.
    if (error) style = style.withColor(decoration_.errorStyle.color);
    else if (focused_) style = style.withColor(border.color);
    const int left = 4 + decoration_.labelLeftPadding;
    if (floated()) {
        style = style.withSize(kFloatedLabelSize);
        p.setFont(style.font);
        p.setPen(style.color);
        p.drawText(QRectF(left, 4, box.width() - 2 * left, 18), Qt::AlignLeft | Qt::AlignVCenter, decoration_.label);
    } else {
        p.setFont(style.font);
        p.setPen(style.color);
        // Centred in the fixed 56 rather than in the real height, so in a taller box the label
        // stays near the top, not in the middle.
        p.drawText(QRectF(left, 0, box.width() - 2 * left, kBoxHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   decoration_.label);
    }
}

// The hint shows only once the label has moved out of its way.
void InputFrame::refreshHint() {
    const QString hint = floated() ? decoration_.hint : QString();
    if (auto* line = qobject_cast<QLineEdit*>(editor_)) line->setPlaceholderText(hint);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor_)) plain->setPlaceholderText(hint);
    update();
}

}  // namespace palvo
