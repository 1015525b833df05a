/*
 * Shows dialogs, sheets, menus and toasts over a host widget. The show methods make an
 * OverlayEntry with a layout function and pass it to add(), which lists, places, shows and stacks
 * it and, for a modal one, moves the focus in. An entry that closes calls removed(), which hands
 * the focus to the top modal entry left, or back to where it was. entries_ holds QPointers because
 * the host's destruction can delete entries without a call to removed(), so the loops check for
 * null.
 */
#include "platform/navigation/overlay.h"

#include <QApplication>
#include <QEvent>
#include <coroutine>
#include <algorithm>
#include <cmath>

namespace palvo {

namespace {
QPointer<Overlay>& rootOverlay() {
    static QPointer<Overlay> instance;
    return instance;
}

// A fraction is rounded but not capped, while a size hint is capped at the host: 0.5 of 801 gives
// 401, and a hint of 900 in a host of 800 gives 800.
int fraction(double f, int whole, int hint) {
    return f > 0 ? static_cast<int>(std::lround(whole * f)) : std::min(hint, whole);
}
}  // namespace

// ---- OverlayHandle ----

void OverlayHandle::close() const {
    if (entry_) entry_->close();
}

bool OverlayHandle::isOpen() const { return entry_ && !entry_->isClosed(); }

QWidget* OverlayHandle::content() const { return entry_ ? entry_->content() : nullptr; }

namespace {
// Resumes on the event loop after the entry has said it closed, even when it was destroyed then.
// Trivially destructible on purpose (g++ 12 mishandles awaiter temporaries with destructors).
struct ClosedAwaiter {
    OverlayEntry* entry;  // checked open by the caller just before; nothing runs in between
    bool await_ready() const noexcept { return entry->isClosed(); }
    void await_suspend(std::coroutine_handle<> waiter) {
        // An entry emits closed once, so the coroutine is resumed once. The queued call keeps it
        // from running inside close() or the entry's destructor.
        QObject::connect(entry, &OverlayEntry::closed, [waiter] {
            QMetaObject::invokeMethod(qApp, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        });
    }
    void await_resume() const noexcept {}
};
}  // namespace

QCoro::Task<void> OverlayHandle::untilClosed() const {
    OverlayEntry* entry = entry_.data();
    if (!entry || entry->isClosed()) co_return;
    co_await ClosedAwaiter{entry};
}

// ---- Overlay ----

Overlay::Overlay(QWidget* host) : QObject(host), host_(host) {
    host->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepFocusInside(now); });
}

Overlay::~Overlay() {
    if (rootOverlay() == this) rootOverlay() = nullptr;
}

OverlayHandle Overlay::showDialog(QWidget* content, const DialogOptions& options) {
    // The options are captured by value: relayout() calls this again at later resizes, when the
    // caller's object may be gone.
    auto layout = [options](const QSize& host, const QSize& hint) {
        const int w = fraction(options.widthFraction, host.width(), hint.width());
        const int h = fraction(options.heightFraction, host.height(), hint.height());
        return QRect((host.width() - w) / 2, (host.height() - h) / 2, w, h);
    };
    return add(new OverlayEntry(this, OverlayEntry::Kind::Dialog, content, layout, options.barrierDismissible,
                                options.barrierColor));
}

OverlayHandle Overlay::showBottomSheet(QWidget* content, const DialogOptions& options) {
    auto layout = [options](const QSize& host, const QSize& hint) {
        const int w = options.widthFraction > 0 ? fraction(options.widthFraction, host.width(), 0) : host.width();
        const int h = fraction(options.heightFraction, host.height(), hint.height());
        return QRect((host.width() - w) / 2, host.height() - h, w, h);
    };
    return add(new OverlayEntry(this, OverlayEntry::Kind::BottomSheet, content, layout, options.barrierDismissible,
                                options.barrierColor));
}

OverlayHandle Overlay::showAnchoredMenu(QWidget* anchor, QWidget* content, MenuPlacement placement) {
    QPointer<QWidget> anchorGuard(anchor);
    QPointer<QWidget> host = host_;
    auto layout = [anchorGuard, host, placement](const QSize& hostSize, const QSize& hint) {
        if (!anchorGuard || !host) return QRect(QPoint(0, 0), hint);
        // Goes through global coordinates because the anchor need not be a descendant of the host.
        const QRect anchorRect(host->mapFromGlobal(anchorGuard->mapToGlobal(QPoint(0, 0))), anchorGuard->size());
        return QRect(placement(anchorRect, hint, hostSize), hint);
    };
    auto* entry = new OverlayEntry(this, OverlayEntry::Kind::Menu, content, layout, true, Qt::transparent);
    anchor->installEventFilter(this);
    connect(anchor, &QObject::destroyed, entry, &OverlayEntry::close);
    return add(entry);
}

OverlayHandle Overlay::showToast(QWidget* content, int margin) {
    auto layout = [margin](const QSize& host, const QSize& hint) {
        // A toast 200 wide with margin 10 in a host 800 wide starts at x = 590.
        return QRect(host.width() - margin - hint.width(), margin, hint.width(), hint.height());
    };
    return add(new OverlayEntry(this, OverlayEntry::Kind::Toast, content, layout, false, Qt::transparent));
}

OverlayHandle Overlay::add(OverlayEntry* entry) {
    entries_.emplace_back(entry);
    // Placed before show(), so that it does not appear first at a default position.
    entry->relayout();
    entry->show();
    restack();
    // With nothing to tab to, the entry itself takes the focus, so that Escape still reaches its
    // keyPressEvent().
    if (entry->isModal()) {
        const auto chain = entry->focusChain();
        (chain.isEmpty() ? static_cast<QWidget*>(entry) : chain.first())->setFocus(Qt::PopupFocusReason);
    }
    return OverlayHandle(entry);
}

void Overlay::removed(OverlayEntry* entry) {
    std::erase_if(entries_, [entry](const QPointer<OverlayEntry>& e) { return !e || e == entry; });
    if (!entry->isModal()) return;
    // The closing entry is already marked closed and off the list, so this finds a modal entry
    // that is still open.
    if (auto* top = topModal()) {
        const auto chain = top->focusChain();
        (chain.isEmpty() ? static_cast<QWidget*>(top) : chain.first())->setFocus(Qt::PopupFocusReason);
    } else if (entry->focusBefore_) {
        entry->focusBefore_->setFocus(Qt::PopupFocusReason);
    }
}

void Overlay::restack() {
    // raise() puts a widget on top, so going bottom first keeps the order; the second pass lifts
    // the non-modal entries above the modal ones.
    for (auto& e : entries_)
        if (e && e->isModal()) e->raise();
    for (auto& e : entries_)
        if (e && !e->isModal()) e->raise();
}

OverlayEntry* Overlay::topModal() const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (*it && !(*it)->isClosed() && (*it)->isModal()) return *it;
    return nullptr;
}

int Overlay::openCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const QPointer<OverlayEntry>& e) { return e && !e->isClosed(); }));
}

bool Overlay::closeContaining(QWidget* widget) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        OverlayEntry* e = *it;
        if (e && !e->isClosed() && (e == widget || e->isAncestorOf(widget))) {
            // close() erases from entries_ through removed(), which invalidates the iterator, so
            // the loop must end here.
            e->close();
            return true;
        }
    }
    return false;
}

void Overlay::keepFocusInside(QWidget* now) {
    OverlayEntry* top = topModal();
    // Focus is left alone when it leaves the application (now is null), stays within the entry or
    // goes to another window.
    if (!top || !now || now == top || top->isAncestorOf(now) || !host_ || now->window() != host_->window()) return;
    const auto chain = top->focusChain();
    (chain.isEmpty() ? static_cast<QWidget*>(top) : chain.first())->setFocus(Qt::OtherFocusReason);
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::Resize || type == QEvent::Move) {
        for (auto& e : entries_) {
            if (!e) continue;
            // A change of the host concerns every entry; otherwise an anchor changed, and all
            // menus are placed again without asking whose anchor it was.
            if (watched == host_ || e->kind() == OverlayEntry::Kind::Menu) e->relayout();
        }
    }
    return QObject::eventFilter(watched, event);
}

Overlay* Overlay::root() { return rootOverlay(); }

void Overlay::setRoot(Overlay* overlay) { rootOverlay() = overlay; }

}  // namespace palvo
