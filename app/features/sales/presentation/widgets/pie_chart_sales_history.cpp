/*
 * Draws one pie with a title and a total, and restyles it as the pointer moves. The constructor
 * adds one section per slice, in the same order, and connects its hover signal to setTouchedIndex,
 * which records the index and calls paintSections. That method sets colours, labels and offsets
 * from the slices and the touched index. Sections and slices are matched by position, so neither
 * may be reordered or changed in number alone.
 */
#include "app/features/sales/presentation/widgets/pie_chart_sales_history.h"

#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/sales/domain/sale_amount.h"
#include "app/localization/app_localizations.h"

#include <QChart>
#include <QEasingCurve>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

namespace {
// Stands in for a slice that has no colour of its own.
const QColor kNoColour = QColor::fromRgba(0xFFD12026);
const QColor kLabel = QColor::fromRgba(0xFF273433);
}  // namespace

QString salesTotalText(std::int64_t totalCents) { return centsText(totalCents) + QStringLiteral(" RON"); }

// The slices are moved into the member first, so the body must read slices_ and not the emptied
// parameter.
PieChartSalesHistory::PieChartSalesHistory(std::vector<SalesPieSlice> slices, const QString& kind, std::int64_t totalCents,
                                           QWidget* parent)
    : QWidget(parent), slices_(std::move(slices)), series_(new QPieSeries()) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    const auto& fonts = palvo::AppFontStyles::instance();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    series_->setPieSize(0.9);
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        // The same value for each section gives equal shares: with four slices each gets 3 / 12 of
        // the circle, 90 degrees. The empty label is filled in by paintSections.
        QPieSlice* section = series_->append(QString(), 3);
        section->setBorderColor(Qt::transparent);
        section->setLabelVisible(true);
        section->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        // The index is copied into the handler, and leaving a section sets −1, which matches none.
        connect(section, &QPieSlice::hovered, this, [this, i](bool over) { setTouchedIndex(over ? int(i) : -1); });
    }
    series_->setLabelsVisible(!slices_.empty());
    paintSections();
    auto* chart = new QChart();
    // The chart owns the series from here on; series_ stays as a plain pointer to it.
    chart->addSeries(series_);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins({0, 0, 0, 0});
    // Has no effect yet, since a chart starts without animations; setTouchedIndex turns them on at
    // the first change.
    chart->setAnimationDuration(150);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);
    auto* view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setMinimumHeight(180);
    column->addWidget(view, 1);

    auto* title = new QLabel(kind == u"Card" ? t.pick(QStringLiteral("Total of sales card"), QStringLiteral("Total vânzări cu cardul"))
                                             : t.pick(QStringLiteral("Total of sales cash"), QStringLiteral("Total vânzări în numerar")),
                             this);
    title->setAlignment(Qt::AlignCenter);
    palvo::applyTextStyle(title, fonts.createStyle(700, 18));
    auto* total = new QLabel(salesTotalText(totalCents), this);
    total->setObjectName(QStringLiteral("salesTotal"));
    total->setAlignment(Qt::AlignCenter);
    palvo::applyTextStyle(total, fonts.createStyle(400, 16));
    column->addWidget(title);
    column->addWidget(total);
}

void PieChartSalesHistory::setTouchedIndex(int index) {
    // Hovering that changes nothing stops here and causes no repaint. touched_ is set before
    // paintSections, which reads it.
    if (index == touched_) return;
    touched_ = index;
    // Only the changes of the touched section slide; the pie itself appears whole at once.
    if (QChart* chart = series_->chart()) chart->setAnimationOptions(QChart::SeriesAnimations);
    paintSections();
}

// Goes over all sections, not just the touched one, so that the one touched before gets its count,
// font and place back.
void PieChartSalesHistory::paintSections() {
    const QList<QPieSlice*> sections = series_->slices();
    for (int i = 0; i < sections.size(); ++i) {
        const SalesPieSlice& slice = slices_[std::size_t(i)];
        const bool touched = i == touched_;
        QPieSlice* section = sections[i];
        section->setColor(slice.color.value_or(kNoColour));
        section->setBorderColor(slice.color.value_or(kNoColour));
        section->setLabel(touched ? slice.subscriptionName : QString::number(slice.appearances));
        QFont font = palvo::AppFontStyles::instance().createStyle(700, touched ? 16 : 14).font;
        section->setLabelFont(font);
        section->setLabelColor(touched ? palvo::colors::background : kLabel);
        // The touched section stands out of the circle as a radius of 60 would over 50.
        section->setExploded(touched);
        // This is (60 - 50) / 50 = 0.2 of the radius. It counts only for an exploded section, so
        // it can be set on each of them.
        section->setExplodeDistanceFactor(0.2);
    }
}
