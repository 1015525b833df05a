/*
 * Draws the slices as a ring and redraws it when their source changes. Two paths feed it: the
 * window watcher sets the widget's height and the hole, and the binding refills the series through
 * redraw. Both work on the one series made in the constructor, so that must exist before either is
 * set up.
 */
#include "app/components/charts/pie_chart_active_subscriptions.h"

#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

#include "app/components/containers/window_size_watcher.h"
#include "app/core/theme/palvo_colors.h"
#include "platform/reactive/binding.h"

namespace palvo {

namespace {

// Every slice gets this same weight; the series uses just the ratios, so any positive number would
// give the same ring.
constexpr qreal kSectionWeight = 3;
constexpr int kRingWidth = 50;

}  // namespace

PieChartActiveSubscriptions::PieChartActiveSubscriptions(PieSlicesSource slices, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    series_ = new QPieSeries;
    auto* chart = new QChart;
    // The chart takes ownership of the series, and the view below takes the chart, so neither is
    // deleted here.
    chart->addSeries(series_);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(150);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);
    view_ = new QChartView(chart, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setStyleSheet(QStringLiteral("background: transparent;"));
    layout->addWidget(view_);
    setMinimumHeight(160);

    new WindowSizeWatcher(this, [this](QSize window) {
        // A window 1000 high gives 300; one 400 high would give 120 and is held at 160.
        const int height = std::max(160, int(window.height() * 0.3));
        setFixedHeight(height);
        // The ring keeps its width in pixels whatever the height: the hole takes the rest.
        series_->setPieSize(1.0);
        // The hole is a share of the diameter, taken here as the height: at 300 it is 1 - 100/300,
        // about 0.67, and at 160 it is 0.375.
        series_->setHoleSize(std::max(0.0, 1.0 - 2.0 * kRingWidth / qreal(height)));
    });
    // The source is called inside the bound function, not before it, so that what it reads can
    // bring about the next redraw.
    bind(this, [this, slices = std::move(slices)] { redraw(slices()); });
}

void PieChartActiveSubscriptions::redraw(const std::vector<PieChartStatisticsModel>& slices) {
    // Clearing deletes the old slices, so a pointer to one must not be kept across a redraw. An
    // empty list leaves the ring empty.
    series_->clear();
    for (const PieChartStatisticsModel& model : slices) {
        auto* slice = series_->append(percentText(model.percentage), kSectionWeight);
        slice->setColor(sliceColor(model.colorHex));
        slice->setBorderColor(colors::secondary);
        slice->setBorderWidth(2);
        slice->setLabelVisible(true);
        slice->setLabelColor(Qt::white);
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        QFont font = slice->labelFont();
        font.setPixelSize(14);
        font.setBold(true);
        slice->setLabelFont(font);
    }
}

}  // namespace palvo
