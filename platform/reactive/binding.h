#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "platform/reactive/subscription.h"

class QWidget;

namespace palvo {

// Ties a widget's redraw to the observables it reads (auto-tracking, like an Obx):
// bind() runs `redraw` at once and records every Rx/RxList whose value() it read. When any of them
// notifies, one redraw is queued on the event loop (several notifications in a row give one
// redraw) and the observed set is recorded afresh. The binding is a child of the widget, so it ends
// with the widget: no redraw runs after the widget is destroyed. Deleting the binding ends it too.
class Binding : public QObject {
    Q_OBJECT
public:
    Binding(QObject* owner, std::function<void()> redraw);
    ~Binding() override;

    // Runs the redraw now (if one is queued, it is dropped).
    void redrawNow();
    int redrawCount() const { return redraws_; }
    std::size_t observedCount() const { return subscriptions_.size(); }

private:
    void schedule();

    std::function<void()> redraw_;
    std::vector<Subscription> subscriptions_;
    bool queued_ = false;
    bool running_ = false;
    int redraws_ = 0;
};

// Creates a Binding owned by `owner` (usually the widget whose content `redraw` rebuilds).
Binding* bind(QObject* owner, std::function<void()> redraw);

}  // namespace palvo
