#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

#include <QCoroTask>

#include "platform/navigation/overlay_entry.h"

class QWidget;

namespace palvo {

// The caller's hold on one overlay entry. close() closes that entry and nothing else; it does
// nothing once the entry has closed by any means (Escape, barrier click, an earlier close()).
class OverlayHandle {
public:
    OverlayHandle() = default;
    explicit OverlayHandle(OverlayEntry* entry) : entry_(entry) {}

    void close() const;
    bool isOpen() const;
    QWidget* content() const;
    // Completes when the entry has closed (at once when it already has).
    QCoro::Task<void> untilClosed() const;

private:
    QPointer<OverlayEntry> entry_;
};

struct DialogOptions {
    bool barrierDismissible = true;
    // Fractions of the host's size, re-applied when the host is resized; 0 = the content's size hint.
    double widthFraction = 0;
    double heightFraction = 0;
    QColor barrierColor = QColor(0, 0, 0, 138);
};

// Where an anchored menu goes: its top-left corner in host coordinates, given the anchor's rectangle
// in host coordinates, the menu's size and the host's size.
using MenuPlacement = std::function<QPoint(const QRect& anchor, const QSize& menu, const QSize& host)>;

// The overlay layer of one window's content area (`host`): dialogs, bottom sheets, anchored menus
// and toasts above the pages. Modal entries stack; the top one takes Escape, its barrier takes
// clicks, and keyboard focus stays inside it (Tab cycles through its own widgets). Toasts stay
// above everything and take no input outside their own rectangle.
class Overlay : public QObject {
    Q_OBJECT
public:
    explicit Overlay(QWidget* host);
    ~Overlay() override;

    QWidget* host() const { return host_; }

    // The content is taken over (reparented) and deleted with the entry.
    OverlayHandle showDialog(QWidget* content, const DialogOptions& options = {});
    // Along the bottom edge, as wide as the host unless widthFraction says otherwise.
    OverlayHandle showBottomSheet(QWidget* content, const DialogOptions& options = {});
    // Where `placement` puts it for the anchor's rectangle (host coordinates), on a transparent barrier (a click outside closes it); follows the anchor
    // when it or the host moves or resizes, and closes when the anchor is destroyed.
    OverlayHandle showAnchoredMenu(QWidget* anchor, QWidget* content, MenuPlacement placement);
    // In the top-right corner, `margin` from the edges; no barrier, above every other entry.
    OverlayHandle showToast(QWidget* content, int margin = 10);

    // Closes the entry whose content contains `widget` (how a page shown in a dialog closes itself).
    bool closeContaining(QWidget* widget);
    // The top modal entry, or null.
    OverlayEntry* topModal() const;
    int openCount() const;

    // The main window's overlay, for code without a widget at hand.
    static Overlay* root();
    static void setRoot(Overlay* overlay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class OverlayEntry;
    OverlayHandle add(OverlayEntry* entry);
    void removed(OverlayEntry* entry);
    void restack();
    void keepFocusInside(QWidget* now);

    QPointer<QWidget> host_;
    std::vector<QPointer<OverlayEntry>> entries_;  // bottom first
};

}  // namespace palvo
