/*
 * Wraps a content widget for display over the host: a modal entry covers the whole host, paints
 * the barrier and keeps Tab inside, while a non-modal one is just as large as its content. Barrier
 * clicks, Escape, the handle and the loss of the content all lead to close(), which takes effect
 * once, tells the overlay, emits closed and defers the deletion.
 */
#include "platform/navigation/overlay_entry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/navigation/overlay.h"

namespace palvo {

OverlayEntry::OverlayEntry(Overlay* overlay, Kind kind, QWidget* content, Layout layout, bool barrierDismissible,
                           QColor barrierColor)
    : QWidget(overlay->host()),
      overlay_(overlay),
      kind_(kind),
      content_(content),
      layout_(std::move(layout)),
      barrierDismissible_(barrierDismissible),
      barrierColor_(barrierColor),
      focusBefore_(QApplication::focusWidget()) {
    if (isModal()) setFocusPolicy(Qt::StrongFocus);
    content->setParent(this);
    // setParent() hides a widget, so it has to be shown again.
    content->show();
    connect(content, &QObject::destroyed, this, [this] { close(); });
}

OverlayEntry::~OverlayEntry() {
    if (!closed_) {  // destroyed with its host: still tell the waiters
        closed_ = true;
        emit closed();
    }
}

void OverlayEntry::close() {
    if (closed_) return;
    // Set before anything else: hide() and removed() can move the focus, and topModal() must
    // already pass over this entry by then. A nested close() also returns at the check above.
    closed_ = true;
    hide();
    if (overlay_) overlay_->removed(this);
    emit closed();
    // Deferred, since close() is called from this widget's own mouse and key handlers.
    deleteLater();
}

void OverlayEntry::relayout() {
    if (closed_ || !content_ || !parentWidget()) return;
    const QSize hostSize = parentWidget()->size();
    const QRect place = layout_(hostSize, content_->sizeHint());
    if (isModal()) {
        // The entry starts at the host's corner, so host coordinates serve for the content as
        // well.
        setGeometry(QRect(QPoint(0, 0), hostSize));
        content_->setGeometry(place);
    } else {
        setGeometry(place);
        content_->setGeometry(QRect(QPoint(0, 0), place.size()));
    }
}

void OverlayEntry::paintEvent(QPaintEvent*) {
    if (!isModal() || barrierColor_.alpha() == 0) return;
    QPainter painter(this);
    painter.fillRect(rect(), barrierColor_);
}

void OverlayEntry::mousePressEvent(QMouseEvent* event) {
    event->accept();  // the barrier swallows clicks meant for the pages beneath
    if (!isModal()) return;
    // Clicks that the content ignores arrive here too, and must not count as barrier clicks.
    if (content_ && content_->geometry().contains(event->position().toPoint())) return;
    if (barrierDismissible_) close();
}

void OverlayEntry::keyPressEvent(QKeyEvent* event) {
    if (isModal() && event->key() == Qt::Key_Escape && overlay_ && overlay_->topModal() == this) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QList<QWidget*> OverlayEntry::focusChain() const {
    QList<QWidget*> chain;
    // Qt's focus chain is a ring through the window's widgets: the walk ends when it comes back to
    // this one.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    return chain;
}

bool OverlayEntry::focusNextPrevChild(bool next) {
    if (!isModal()) return QWidget::focusNextPrevChild(next);
    const auto chain = focusChain();
    if (chain.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    const auto n = chain.size();
    const auto at = chain.indexOf(QApplication::focusWidget());
    // With 3 widgets, Tab on the last gives (2 + 1) % 3 = 0 and Backtab on the first gives (0 - 1
    // + 3) % 3 = 2; from outside the chain they start at 0 and 2.
    const auto index = at < 0 ? (next ? 0 : n - 1) : (next ? (at + 1) % n : (at - 1 + n) % n);
    chain[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace palvo
