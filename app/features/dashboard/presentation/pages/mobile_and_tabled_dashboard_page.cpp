/*
 * Shows one centred, wrapped message in place of the dashboard. The text is picked from the
 * current localizations once, when the widget is built.
 */
#include "app/features/dashboard/presentation/pages/mobile_and_tabled_dashboard_page.h"

#include "app/core/theme/themes.h"
#include "app/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

MobileAndTabledDashboardPage::MobileAndTabledDashboardPage(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    auto* text = new QLabel(
        palvo::appLocalizations().pick(
            QStringLiteral("If you want to use the admin dashboard in mobile or tablet view please use the mobile app."),
            QStringLiteral("Dacă dorești să folosești tabloul de bord al administratorului în vizualizare mobilă sau "
                           "tabletă, te rugăm să folosești aplicația mobilă.")),
        this);
    text->setAlignment(Qt::AlignCenter);
    // DashboardNavigatorLayer takes its minimum size from this page, so wrapping matters beyond
    // looks: on one line the long sentence would keep the window from being made narrow.
    text->setWordWrap(true);
    palvo::applyTextStyle(text, palvo::Themes::text(palvo::ThemeText::displayLarge));
    column->addWidget(text);
}
