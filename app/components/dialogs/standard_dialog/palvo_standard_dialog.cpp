#include "app/components/dialogs/standard_dialog/palvo_standard_dialog.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/components/containers/scroll_column.h"

namespace palvo {

namespace {

bool takesText(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
    return false;
}

}  // namespace

PalvoStandardDialog::PalvoStandardDialog(QWidget* page, QWidget* parent) : QWidget(parent), page_(page) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The frame's height follows the window, the page's does not: a page taller than the frame scrolls.
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = scrollColumn(this, &column);
    // The focus belongs to the page's fields: an area that took it would swallow what is typed at once.
    scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scroll);
    column->addWidget(page);
}

QWidget* PalvoStandardDialog::focusFirstField() {
    // The focus chain runs through the whole window; the page's part of it is in Tab order.
    for (QWidget* w = page_->nextInFocusChain(); w && w != page_; w = w->nextInFocusChain()) {
        if (!page_->isAncestorOf(w) || !w->isVisibleTo(page_) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!takesText(w)) continue;
        w->setFocus(Qt::OtherFocusReason);
        return w;
    }
    return nullptr;
}

void PalvoStandardDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 25, 25);
    p.fillPath(path, QColor::fromRgba(0xFF3B3B41));
}

}  // namespace palvo
