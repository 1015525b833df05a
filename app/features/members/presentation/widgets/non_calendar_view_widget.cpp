/*
 * Shows a start and an end date as two read-only rows, both formatted by the same date controller.
 */
#include "app/features/members/presentation/widgets/non_calendar_view_widget.h"

#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"

#include <QVBoxLayout>

NonCalendarViewWidget::NonCalendarViewWidget(const QDateTime& endDate, QWidget* parent) : QWidget(parent) {
    const auto& t = palvo::appLocalizations();
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    const palvo::TransformDateController dates;
    const QString arrow = QStringLiteral("assets/general_icons/right_arrow.svg");
    // The start is the clock's date when the widget is built; it does not move on if the widget
    // stays open past midnight. Being the first entry, this row alone sets isFirstEntry.
    auto* start = new palvo::DisplayDataButton({.label = t.pick(QStringLiteral("Starting date"), QStringLiteral("Data de început")),
                                                .value = dates.prettyDate(palvo::clock::now()), .icon = arrow,
                                                .isFirstEntry = true, .showIconWithoutEdit = true},
                                               this);
    start->setObjectName(QStringLiteral("startingDateRow"));
    // The end date is shown as given, with no check that it falls after the start, so the caller
    // has to pass a sensible one.
    auto* end = new palvo::DisplayDataButton({.label = t.pick(QStringLiteral("End date"), QStringLiteral("Data de încheiere")),
                                              .value = dates.prettyDate(endDate), .icon = arrow, .showIconWithoutEdit = true},
                                             this);
    end->setObjectName(QStringLiteral("endDateRow"));
    rows->addWidget(start);
    rows->addWidget(end);
}
