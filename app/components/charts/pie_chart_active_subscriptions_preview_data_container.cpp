/*
 * Shows a heading and, under it, a list of legend entries that is rebuilt whenever the source of
 * the slices changes. The heading is built once, while the entries have a layout of their own, so
 * a rebuild can empty that without touching the rest. The rounded background is painted by the
 * widget itself, beneath its children.
 */
#include "app/components/charts/pie_chart_active_subscriptions_preview_data_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/components/charts/pie_chart_active_sub_legend_entry.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/theme/palvo_colors.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/binding.h"

namespace palvo {

PieChartActiveSubscriptionsPreviewDataContainer::PieChartActiveSubscriptionsPreviewDataContainer(PieSlicesSource slices,
                                                                                                 QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 16, 22, 16);
    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(appLocalizations().pick(QStringLiteral("Chart details"), QStringLiteral("Detalii grafic")), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    heading->addWidget(title, 1);
    heading->addWidget(new SvgPicture(QStringLiteral("assets/members/layers_front_icon_light.svg"), {30, 30}, std::nullopt, this));
    column->addLayout(heading);
    entries_ = new QVBoxLayout;
    entries_->setSpacing(0);
    column->addLayout(entries_);
    bind(this, [this, slices = std::move(slices)] {
        // Taking an item out of the layout deletes neither it nor its widget, so both are deleted
        // here; a widget left over would stay on screen as a child. The widget goes first, since
        // it is reached through the item, and the loop ends when takeAt finds nothing and returns
        // null.
        while (QLayoutItem* item = entries_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // An empty list leaves just the heading.
        for (const PieChartStatisticsModel& slice : slices()) entries_->addWidget(new PieChartActiveSubLegendEntry(slice, this));
    });
}

void PieChartActiveSubscriptionsPreviewDataContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The corners outside the rounded path are not painted, so what lies behind the card shows
    // there.
    box.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(box, colors::background);
}

}  // namespace palvo
