/*
 * Lays out one legend entry as a grid: the dot and the title on the first row, the count under the
 * title. The texts are set once from the slice, so a changed slice needs a new entry.
 */
#include "app/components/charts/pie_chart_active_sub_legend_entry.h"

#include <QGridLayout>
#include <QLabel>

#include "app/components/charts/pie_chart_slices.h"
#include "app/core/theme/palvo_colors.h"
#include "app/localization/app_localizations.h"

namespace palvo {

QString occurrencesText(std::int64_t count) {
    const AppLocalizations& t = appLocalizations();
    // Just a count of 1 takes the singular; 0 gives "0 occurrences".
    const QString word = count == 1 ? t.pick(QStringLiteral("occurrence"), QStringLiteral("apariție"))
                                    : t.pick(QStringLiteral("occurrences"), QStringLiteral("apariții"));
    return QString::number(count) + QLatin1Char(' ') + word;
}

PieChartActiveSubLegendEntry::PieChartActiveSubLegendEntry(const PieChartStatisticsModel& slice, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 6, 0, 6);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    auto* dot = new QLabel(this);
    dot->setFixedSize(14, 14);
    // A radius of 7 on a square of 14 makes the dot a full circle.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(colors::css(sliceColor(slice.colorHex))));
    grid->addWidget(dot, 0, 0, Qt::AlignVCenter);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::RichText);
    // The label shows rich text, so the title is escaped to keep its "<" or "&" literal. The
    // placeholders are filled in the second string before the two are joined, so a "%1" in a title
    // stays as it is.
    title_->setText(slice.title.toHtmlEscaped() + QStringLiteral("&nbsp;<span style=\"color:%1\">&nbsp;(%2)</span>")
                                                      .arg(colors::css(colors::divider), percentText(slice.percentage)));
    title_->setStyleSheet(QStringLiteral("font-size: 16px;"));
    grid->addWidget(title_, 0, 1);
    count_ = new QLabel(occurrencesText(slice.numberOfAppearances), this);
    count_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    grid->addWidget(count_, 1, 1);
    grid->setColumnStretch(1, 1);
}

}  // namespace palvo
