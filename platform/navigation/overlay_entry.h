#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace palvo {

class Overlay;

// One thing shown by the overlay layer: a dialog, a bottom sheet, an anchored menu or a toast.
// Modal entries cover the host with a barrier; a toast covers only itself. Reach it through
// its OverlayHandle; it deletes itself (later) once closed.
class OverlayEntry : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Dialog, BottomSheet, Menu, Toast };
    // Where the content goes, from the host's size and the content's size hint.
    using Layout = std::function<QRect(const QSize& host, const QSize& contentHint)>;

    OverlayEntry(Overlay* overlay, Kind kind, QWidget* content, Layout layout, bool barrierDismissible,
                 QColor barrierColor);
    ~OverlayEntry() override;

    Kind kind() const { return kind_; }
    bool isModal() const { return kind_ != Kind::Toast; }
    bool isClosed() const { return closed_; }
    QWidget* content() const { return content_; }
    // Closes once; later calls do nothing.
    void close();
    void relayout();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class Overlay;
    QList<QWidget*> focusChain() const;

    QPointer<Overlay> overlay_;
    Kind kind_;
    QPointer<QWidget> content_;
    Layout layout_;
    bool barrierDismissible_;
    QColor barrierColor_;
    bool closed_ = false;
    QPointer<QWidget> focusBefore_;
};

}  // namespace palvo
