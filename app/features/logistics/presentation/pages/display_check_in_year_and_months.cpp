/*
 * Shows the years and months of the access history from the controller's state. The constructor
 * puts a rebuilding slot in place and then starts the history read as a detached task, so the page
 * exists before the read has finished. The slot shows a progress bar while isLoading is set and
 * the year tree otherwise. A tap on a month passes that month's days to the controller, which
 * carries the navigation on from there.
 */
#include "app/features/logistics/presentation/pages/display_check_in_year_and_months.h"

#include "app/components/accordions/standard_accordion/palvo_accordion_header.h"
#include "app/components/buttons/custom_button_utitt.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/containers/scroll_column.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/features/logistics/presentation/controller/gym_access_history_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QScrollArea>
#include <QVBoxLayout>

QString historyMonthName(int month) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    const QString names[] = {t.january(), t.february(), t.march(),     t.april(),   t.may(),      t.june(),
                             t.july(),    t.august(),   t.september(), t.october(), t.november(), t.december()};
    // Months count from 1 and the array from 0, so month 3 reads names[2], March. The range test
    // has to come first, since 0 or 13 would index outside the array.
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

namespace {

QWidget* yearTree(GymAccessHistoryController& controller, const std::vector<CheckInYearRecord>& years, QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = palvo::scrollColumn(parent, &column);
    QWidget* content = scroll->widget();
    column->setSpacing(12);
    for (const CheckInYearRecord& year : years) {
        QList<QWidget*> months;
        for (const CheckInMonthRecord& month : year.listOfMonths) {
            // The handler below keeps its own copy of the days. The record belongs to the list in
            // the controller's state, which a later read may replace while the button still
            // exists.
            const QStringList days = month.listOfDays;
            auto* button = new palvo::CustomButtonUTITT(
                {.onTap = [&controller, days] { palvo::runDetached(controller.redirectUserToDaysList(days), QStringLiteral("History month")); },
                 .iconAssetPath = QStringLiteral("assets/general_icons/right_arrow.svg"),
                 .title = historyMonthName(month.code),
                 .top = 12, .left = 22, .right = 22, .bottom = 0,
                 .height = 80, .iconSize = 25});
            button->setObjectName(QStringLiteral("historyMonth"));
            months.append(button);
        }
        column->addWidget(new palvo::PalvoAccordionHeader(QString::number(year.year), months, Qt::white, content));
    }
    // Takes up the spare height, so a short list of years stays at the top instead of spreading
    // over the page.
    column->addStretch(1);
    return scroll;
}

}  // namespace

DisplayCheckInYearAndMonths::DisplayCheckInYearAndMonths(QWidget* parent) : QWidget(parent) {
    auto& controller = palvo::controllers().find<GymAccessHistoryController>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            const GymAccessHistoryState& state = controller.state();
            if (state.isLoading.value()) return new palvo::LinearProgressIndicatorCustom(0.5, slot);
            return yearTree(controller, state.years.value(), slot);
        },
        this));
    palvo::runDetached(controller.getGymAccessHistory(), QStringLiteral("Access history"));
}
