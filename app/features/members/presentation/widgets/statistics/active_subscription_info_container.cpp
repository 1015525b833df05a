/*
 * Turns the subscription slices into one sentence and shows such a sentence on a rounded card. The
 * text function is called once, in the constructor, so a later change appears only when the owner
 * builds a new container or sets the label.
 */
#include "app/features/members/presentation/widgets/statistics/active_subscription_info_container.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/core/theme/palvo_colors.h"
#include "app/localization/app_localizations.h"

QString bestSellingSummary(const std::vector<palvo::PieChartStatisticsModel>& slices) {
    QString text = palvo::appLocalizations().pick(
        QStringLiteral("It seems that the $subscriptionTitle subscription is the best-selling one during this period, "
                       "accounting for $percentage% of the total active members."),
        QStringLiteral("Se pare că abonamentul $subscriptionTitle este cel mai bine vândut în această perioadă, "
                       "reprezentând $percentage% din totalul membrilor activi."));
    // The first slice is taken without comparing shares, so the list's order decides which
    // subscription is named. An empty list gives an empty title and a share of 0.0.
    const QString title = slices.empty() ? QString() : slices.front().title;
    const double percentage = slices.empty() ? 0 : slices.front().percentage;
    // The title goes in first: a title that itself holds "$percentage" is replaced too, as the
    // template's order says.
    text.replace(QStringLiteral("$subscriptionTitle"), title);
    // One decimal is kept, and the percent sign after the placeholder belongs to the template:
    // 41.66 reads as "41.7%".
    text.replace(QStringLiteral("$percentage"), QString::number(percentage, 'f', 1));
    return text;
}

ActiveSubscriptionInfoContainer::ActiveSubscriptionInfoContainer(const std::function<QString()>& text, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 16, 22, 16);
    label_ = new QLabel(text(), this);
    label_->setWordWrap(true);
    label_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    column->addWidget(label_);
}

// The background is filled here, before the child label draws over it; the area outside the 10
// pixel corners is left unpainted.
void ActiveSubscriptionInfoContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(box, palvo::colors::background);
}
