/*
 * Draws a pie and, below it, a legend with one row per slice, both built once in the constructor
 * from the same vector. The two loops run over the slices in the same order and take their colour
 * from the same helper, which is what ties a legend row to its piece of the pie. Nothing is kept
 * for later updates, so new figures need a new widget.
 */
#include "app/features/sales/presentation/widgets/sales_statistics_pie.h"

#include "app/core/theme/app_font_styles.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

namespace {
// Turns a stored colour text into a colour by dropping its first two characters and reading the
// rest as hexadecimal ARGB: "0xFF273433" becomes "FF273433", an opaque 0xFF273433. Text that does
// not parse, or is too large for 32 bits, gives the fallback red.
QColor sliceColour(const QString& hex) {
    bool ok = false;
    const uint argb = hex.mid(2).toUInt(&ok, 16);
    return ok ? QColor::fromRgba(argb) : QColor::fromRgba(0xFFD12026);
}
}  // namespace

SalesStatisticsPie::SalesStatisticsPie(const std::vector<palvo::PieChartStatisticsModel>& slices, QWidget* parent) : QWidget(parent) {
    const auto& fonts = palvo::AppFontStyles::instance();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 12, 22, 12);
    auto* series = new QPieSeries();
    series->setPieSize(0.9);
    for (const palvo::PieChartStatisticsModel& slice : slices) {
        QPieSlice* section = series->append(QString::number(slice.numberOfAppearances), double(slice.numberOfAppearances));
        section->setColor(sliceColour(slice.colorHex));
        section->setBorderColor(Qt::transparent);
        section->setLabelVisible(true);
        section->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        section->setLabelColor(QColor::fromRgba(0xFF273433));
        section->setLabelFont(fonts.createStyle(700, 14).font);
    }
    auto* chart = new QChart();
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins({0, 0, 0, 0});
    // The view takes over the chart, which already owns the series, so neither needs a parent of
    // its own.
    auto* view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setMinimumHeight(260);
    column->addWidget(view, 1);

    auto* legend = new QGridLayout();
    legend->setHorizontalSpacing(12);
    int row = 0;
    for (const palvo::PieChartStatisticsModel& slice : slices) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(16, 16);
        swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px").arg(sliceColour(slice.colorHex).name()));
        auto* title = new QLabel(slice.title, this);
        title->setWordWrap(true);
        palvo::applyTextStyle(title, fonts.createStyle(500, 16));
        // Three appearances at 12.5 percent read "3 · 12.50 %"; the last % has no digit after it,
        // so arg() leaves it alone.
        auto* share = new QLabel(QStringLiteral("%1 · %2 %").arg(slice.numberOfAppearances).arg(slice.percentage, 0, 'f', 2), this);
        palvo::applyTextStyle(share, fonts.createStyle(700, 16));
        legend->addWidget(swatch, row, 0);
        legend->addWidget(title, row, 1);
        legend->addWidget(share, row, 2, Qt::AlignRight);
        ++row;
    }
    legend->setColumnStretch(1, 1);
    column->addLayout(legend);
}
