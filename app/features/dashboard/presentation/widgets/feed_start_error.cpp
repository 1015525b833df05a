/*
 * Shows why the live feeds failed to start and offers another try. The reason and the button sit
 * between two equal stretches, so both stay in the vertical middle however tall the widget is. The
 * widget keeps no state: a press goes straight to the dashboard controller.
 */
#include "app/features/dashboard/presentation/widgets/feed_start_error.h"

#include "app/components/buttons/palvo_text_button.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QLabel>
#include <QVBoxLayout>

FeedStartError::FeedStartError(const QString& reason, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* text = new QLabel(reason, this);
    text->setObjectName(QStringLiteral("startError"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    palvo::applyTextStyle(text, palvo::Themes::text(palvo::ThemeText::bodyMedium));
    column->addWidget(text);
    auto* retry = new palvo::PalvoTextButton(
        {.onPressed =
             [] {
                 // The press handler is a plain lambda that cannot co_await, so the task goes to
                 // runDetached. The controller is looked up at press time and nothing of this
                 // widget is captured.
                 palvo::runDetached(palvo::controllers().find<DashboardController>().initStreams({.isForceCancelAllStreams = true}),
                                    QStringLiteral("Dashboard feeds"));
             },
         .text = palvo::appLocalizations().pick(QStringLiteral("Try again"), QStringLiteral("Încearcă din nou")),
         .color = palvo::colors::selectedBorder},
        this);
    retry->setObjectName(QStringLiteral("retry"));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}
