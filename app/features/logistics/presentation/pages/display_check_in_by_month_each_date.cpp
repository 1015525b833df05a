/*
 * Lists the days of the chosen month as buttons under a back button. The days come from monthDays,
 * which the controller fills before it switches to this page; a tap sends the day's position back
 * to the controller, which selects the date and moves on to its entries. Going back returns to the
 * year tree and then marks it for reloading.
 */
#include "app/features/logistics/presentation/pages/display_check_in_by_month_each_date.h"

#include "app/components/buttons/custom_button_utitt.h"
#include "app/components/buttons/palvo_standard_back_button.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/containers/scroll_column.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/features/logistics/presentation/controller/gym_access_history_controller.h"
#include "platform/async/async.h"
#include "platform/clock/clock.h"
#include "platform/registry/controller_registry.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// dd_MM_yyyy as a date; now when the id is no date.
QDateTime dayOf(const QString& dayId) {
    // Reorders the parts for the ISO parser: "05_03_2024" becomes "2024-03-05".
    const QDate date = QDate::fromString(dayId.mid(6, 4) + u'-' + dayId.mid(3, 2) + u'-' + dayId.left(2), Qt::ISODate);
    // The length is tested as well because the cuts ignore extra text: "05_03_2024_x" would
    // otherwise pass as 5 March 2024.
    return date.isValid() && dayId.size() == 10 ? date.startOfDay() : palvo::clock::now();
}

// The QPointer turns null if the controller is destroyed while the page animation is awaited,
// which is why it is tested before the flag is set.
QCoro::Task<void> backToYears(QPointer<GymAccessHistoryController> controller) {
    co_await controller->onSwitchHistoryCheckinsPage(0);
    // Set only once page 0 stands: the tree shown on the way back is the one already loaded.
    if (controller) controller->setIsFirstLoad(true);
}

}  // namespace

// The controller is looked up in the registry, so it must be registered before this page is built.
// The handlers keep a reference to it, so it must also outlive the page.
DisplayCheckInByMonthEachDate::DisplayCheckInByMonthEachDate(QWidget* parent) : QWidget(parent) {
    auto& controller = palvo::controllers().find<GymAccessHistoryController>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new palvo::PalvoStandardBackButton(
        {.top = 0, .left = 22, .right = 22, .bottom = 12,
         .onPressed = [&controller] { palvo::runDetached(backToYears(&controller), QStringLiteral("History back")); }},
        this));
    // The buttons are made in a slot's builder, which reads monthDays each time it runs, so
    // choosing another month does not need a new page.
    column->addWidget(new palvo::RebuildingSlot(
                          [&controller](QWidget* slot) -> QWidget* {
                              QVBoxLayout* list = nullptr;
                              QScrollArea* scroll = palvo::scrollColumn(slot, &list);
                              const auto& days = controller.state().monthDays.value();
                              const palvo::TransformDateController dates;
                              for (std::size_t i = 0; i < days.size(); ++i) {
                                  // The handler keeps the position and not the record;
                                  // redirectUserToOldCheckInsList checks it against monthDays as
                                  // it stands at the tap and ignores one out of range.
                                  const int index = int(i);
                                  auto* button = new palvo::CustomButtonUTITT(
                                      {.onTap = [&controller, index] {
                                           palvo::runDetached(controller.redirectUserToOldCheckInsList(index), QStringLiteral("History day"));
                                       },
                                       .iconAssetPath = QStringLiteral("assets/general_icons/right_arrow.svg"),
                                       .title = dates.prettyDate(dayOf(days[i].date)),
                                       .top = 12, .left = 22, .right = 22, .bottom = 0,
                                       .height = 80, .iconSize = 25});
                                  button->setObjectName(QStringLiteral("historyDay"));
                                  list->addWidget(button);
                              }
                              // Takes up the space left over, so that a month with few days keeps
                              // its buttons at the top.
                              list->addStretch(1);
                              return scroll;
                          },
                          this),
                      1);
}
