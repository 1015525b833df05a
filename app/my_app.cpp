#include "app/my_app.h"

#include <QTimer>
#include <QVBoxLayout>

#include "app/components/snack_bar/custom_snack_bar.h"
#include "app/core/router/routes.h"
#include "platform/navigation/navigator.h"
#include "platform/navigation/overlay.h"

MyApp::MyApp(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new palvo::Navigator(this);
    layout->addWidget(navigator_);
    overlay_ = new palvo::Overlay(this);
    palvo::Navigator::setRoot(navigator_);
    palvo::Overlay::setRoot(overlay_);

    PalvoRoutes::install(*navigator_);
    // The notice service binds to the root view once the first frame is drawn.
    QTimer::singleShot(0, this, [this] { palvo::CustomSnackBar::instance().init(this); });
    // The first page is always the loading screen, whatever was shown in an earlier run.
    navigator_->pushNamed("/");
}

MyApp::~MyApp() {
    if (palvo::Navigator::root() == navigator_) palvo::Navigator::setRoot(nullptr);
    if (palvo::Overlay::root() == overlay_) palvo::Overlay::setRoot(nullptr);
}
