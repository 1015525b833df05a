#pragma once

#include <QObject>
#include <QPointer>
#include <deque>

#include "platform/navigation/overlay.h"

class QWidget;

namespace palvo {

// Shows notices one at a time in the top-right corner of a window's overlay: each fades in over
// 350 ms, stays 2.5 s and is removed 350 ms later (fading out), then the next waiting one appears.
// Timing runs on the console's clock, so tests drive it with palvo::clock::advance().
class ToastService : public QObject {
    Q_OBJECT
public:
    static constexpr int kShownMs = 2500;
    static constexpr int kFadeMs = 350;

    // Binds the service to the overlay of `context`'s window.
    void bind(QWidget* context);
    bool isBound() const { return !overlay_.isNull(); }

    // Takes the notice over. Unbound: the notice is dropped and false returned. Once the bound
    // window is gone the notice is dropped together with the waiting ones.
    bool show(QWidget* notice);

    QWidget* current() const { return shown_.content(); }
    int waitingCount() const { return static_cast<int>(waiting_.size()); }

private:
    void showNext();
    void dropAll();

    QPointer<Overlay> overlay_;
    std::deque<QPointer<QWidget>> waiting_;
    OverlayHandle shown_;
    bool busy_ = false;
    quint64 generation_ = 0;  // of the notice shown now
};

}  // namespace palvo
