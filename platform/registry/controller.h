#pragma once

#include <QObject>

namespace palvo {

// Base of every controller in the controller registry. The registry calls onInit() right after
// building the instance and onClose() when it removes it (then deletes it with deleteLater(), so a
// controller may remove itself from inside one of its own methods). Code that awaits should guard
// with a QPointer or check isClosed() after every co_await.
class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(QObject* parent = nullptr);
    ~Controller() override;

    virtual void onInit() {}
    virtual void onClose() {}
    bool isClosed() const { return closed_; }

signals:
    void closed();

private:
    friend class ControllerRegistry;
    bool closed_ = false;
};

}  // namespace palvo
