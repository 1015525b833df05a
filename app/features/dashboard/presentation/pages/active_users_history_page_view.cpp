#include "app/features/dashboard/presentation/pages/active_users_history_page_view.h"

#include "app/features/dashboard/presentation/widgets/feature_placeholder.h"
#include "app/localization/app_localizations.h"

#include <QVBoxLayout>

// The three history pages come with the access history feature; until then the panel holds its place.
ActiveUsersHistoryPageView::ActiveUsersHistoryPageView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new FeaturePlaceholder(
        palvo::appLocalizations().pick(QStringLiteral("Active users history"), QStringLiteral("Istoric membri activi")), this));
}
