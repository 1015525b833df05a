#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include "app/components/common_custom_widgts/elided_label.h"
#include "platform/navigation/overlay_entry.h"

namespace palvo::test {

// What a user would see go wrong on a shown window, whatever the screen: controls drawn over each
// other, controls cut off by the window or by the box they sit in, content wider than the window
// (behind a sideways scroll bar) or than its scroll area (under its upright one), and labels whose
// text is cut without the whole text as their tool tip. Each fault is one line naming the widgets.
namespace screen_check {

inline QString nameOf(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += "#" + w->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
        name += " \"" + label->text().left(40) + "\"";
    if (const auto* label = qobject_cast<const ElidedLabel*>(w)) name += " \"" + label->text().left(40) + "\"";
    if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        name += " \"" + button->text().left(40) + "\"";
    return name;
}

inline QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A control is what the user reads or operates: texts, pictures shown by labels, buttons and inputs.
// The parts of a control (the text inside a button, the editor inside a combo box) are not counted
// apart from it.
inline bool isControl(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return false;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull() || label->movie();
    if (const auto* label = qobject_cast<const ElidedLabel*>(w)) return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// The scroll area whose viewport `w` is, if any.
inline const QAbstractScrollArea* areaOfViewport(const QWidget* w) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w ? area : nullptr;
}

// The layer a widget is drawn in: dialogs, menus and notices of the overlay lie above the page.
inline const QWidget* layerOf(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (qobject_cast<const OverlayEntry*>(p)) return p;
    return window;
}

struct Shown {
    const QWidget* widget;
    QRect rect;  // in window coordinates, clipped by what it lies in
};

// The part of `w` the user sees, in window coordinates; a part that lies outside a box it sits in is
// reported as a fault unless that box is a scroll area that can scroll to it.
inline QRect visiblePart(const QWidget* w, const QWidget* window, QStringList& faults) {
    QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    QRect shown = rect;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect box(p == window ? QPoint(0, 0) : p->mapTo(window, QPoint(0, 0)), p->size());
        const QRect inside = shown & box;
        if (inside != shown && !inside.isEmpty()) {
            const QAbstractScrollArea* area = areaOfViewport(p);
            // Only a scroll bar the user can reach brings the rest into view.
            const bool scrollsSideways = area && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                         area->horizontalScrollBar()->maximum() > 0;
            const bool scrollsDown = area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                     area->verticalScrollBar()->maximum() > 0;
            const bool cutSideways = inside.left() != shown.left() || inside.right() != shown.right();
            const bool cutDown = inside.top() != shown.top() || inside.bottom() != shown.bottom();
            if ((cutSideways && !scrollsSideways) || (cutDown && !scrollsDown)) {
                faults << QStringLiteral("%1 %2 is cut by %3 %4")
                              .arg(nameOf(w), rectText(shown), p == window ? QStringLiteral("the window") : nameOf(p), rectText(box));
                return QRect();  // reported once, not again as an overlap
            }
        }
        shown = inside;
        if (shown.isEmpty() || p == window) break;
    }
    return shown;
}

inline bool isAncestor(const QWidget* ancestor, const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == ancestor) return true;
    return false;
}

// A label's text does not fit in it.
inline bool textIsCut(const QLabel* label) {
    if (label->text().isEmpty()) return false;
    if (label->wordWrap())  // its longest word must fit across, and all its lines down
        return label->minimumSizeHint().width() > label->width() || label->heightForWidth(label->width()) > label->height();
    const QSize needed = label->sizeHint();
    return needed.width() > label->width() || needed.height() > label->height();
}

inline QString wholeText(QString text) {
    text.remove(QChar(0x200B));
    return text;
}

}  // namespace screen_check

// Every fault of the shown `window`, one line each; empty when the screen is sound.
inline QStringList screenFaults(const QWidget& window) {
    using namespace screen_check;
    QStringList faults;
    std::vector<Shown> controls;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow() || !isControl(w)) continue;
        bool part = false;
        for (const QWidget* p = w->parentWidget(); p && p != &window && !part; p = p->parentWidget()) part = isControl(p);
        if (part) continue;
        const QRect shown = visiblePart(w, &window, faults);
        if (!shown.isEmpty()) controls.push_back({w, shown});

        QString cutText;
        if (const auto* label = qobject_cast<const QLabel*>(w); label && textIsCut(label)) cutText = label->text();
        if (const auto* label = qobject_cast<const ElidedLabel*>(w); label && label->isElided()) cutText = label->text();
        if (!cutText.isEmpty() && w->toolTip() != wholeText(cutText))
            faults << QStringLiteral("%1 %2 cuts its text and its tool tip does not show it").arg(nameOf(w), rectText(shown));
    }
    // A page fits its window: what is wider than the window is out of sight behind a sideways scroll bar.
    // Without a sideways scroll bar, content wider than its area lies under the upright bar or past the
    // edge, out of reach: card borders, field edges and the ends of texts the user never sees.
    for (const QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisibleTo(&window) || area->window() != &window) continue;
        const QRect areaRect(area->mapTo(&window, QPoint(0, 0)), area->size());
        const QScrollBar* bar = area->horizontalScrollBar();
        if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar->maximum() > 0)
            faults << QStringLiteral("%1 %2 scrolls sideways: its content is %3 wider than it")
                          .arg(nameOf(area), rectText(areaRect))
                          .arg(bar->maximum());
        const auto* scroll = qobject_cast<const QScrollArea*>(area);
        if (scroll && scroll->widget() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            const int hidden = scroll->widget()->geometry().right() - area->viewport()->rect().right();
            if (hidden > 0)
                faults << QStringLiteral("%1 %2 hides the right %3 px of its content under its scroll bar or past its edge")
                              .arg(nameOf(area), rectText(areaRect))
                              .arg(hidden);
        }
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Shown& a = controls[i];
            const Shown& b = controls[j];
            if (isAncestor(a.widget, b.widget) || isAncestor(b.widget, a.widget)) continue;
            if (layerOf(a.widget, &window) != layerOf(b.widget, &window)) continue;
            if (a.rect.intersects(b.rect))
                faults << QStringLiteral("%1 %2 overlaps %3 %4").arg(nameOf(a.widget), rectText(a.rect), nameOf(b.widget), rectText(b.rect));
        }
    return faults;
}

}  // namespace palvo::test
