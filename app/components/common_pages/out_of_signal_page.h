#pragma once

#include <QWidget>

namespace palvo {

// Shown when the network is missing: a picture and a notice, no button.
class OutOfSignalPage : public QWidget {
    Q_OBJECT
public:
    explicit OutOfSignalPage(QWidget* parent = nullptr);
};

}  // namespace palvo
