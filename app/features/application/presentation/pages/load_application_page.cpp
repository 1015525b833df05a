#include "app/features/application/presentation/pages/load_application_page.h"

#include <QTimer>
#include <QVBoxLayout>

#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/dependency_injection/injection_container.h"
#include "app/core/theme/themes.h"
#include "app/features/application/presentation/controller/load_application_controller.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

// The composition root moves between namespaces while it settles; name it unqualified.
namespace palvo {}
using namespace palvo;

LoadApplicationPage::LoadApplicationPage(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* indicator = new palvo::LinearProgressIndicatorCustom(0.1, this);
    layout->addWidget(indicator, 0, Qt::AlignCenter);
    indicator->hide();
    palvo::bind(indicator, [indicator] {
        indicator->setVisible(palvo::controllers().find<LoadApplicationController>().state->isLoading.value());
    });
}

void LoadApplicationPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    // All run after the first frame, in this order: the fonts and texts are there before any text is
    // shown and before loading reads them.
    QTimer::singleShot(0, this, [] { palvo::Themes::registerFonts(); });
    QTimer::singleShot(0, this, [this] { PalvoDI::instance().getAppLocalizationDependency(this); });
    QTimer::singleShot(0, this, [] {
        palvo::runDetached(palvo::controllers().find<LoadApplicationController>().loadApp(),
                           QStringLiteral("loadApp"));
    });
}
