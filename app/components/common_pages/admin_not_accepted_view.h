#pragma once

#include <QWidget>

namespace palvo {

// Replaces the dashboard while the administrator's account is not validated; no button.
class AdminNotAcceptedView : public QWidget {
    Q_OBJECT
public:
    explicit AdminNotAcceptedView(QWidget* parent = nullptr);
};

}  // namespace palvo
