#pragma once

#include <QVariant>
#include <QWidget>

namespace palvo {

// The general error page; "Try again" replaces it by the loading screen of route "/".
class SomethingWentWrongPage : public QWidget {
    Q_OBJECT
public:
    explicit SomethingWentWrongPage(QVariant argument = {}, QWidget* parent = nullptr);
};

// Pops the top page and pushes "/" on the root navigator.
void restartFromLoadingScreen();

}  // namespace palvo
