/*
 * Shows a check box and, while the filter is on, a drop-down of days below it. What is ticked and
 * which day is selected are read from the controller's state, and the user's choices go out
 * through the two callbacks. The widget keeps no choice of its own: the slot redraws it once the
 * state has changed.
 */
#include "app/features/sales/presentation/widgets/sales_day_filter.h"

#include "app/components/buttons/palvo_check_box.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/drop_down/drop_down_general_view.h"
#include "app/features/sales/presentation/controller/sales_controller.h"
#include "app/localization/app_localizations.h"

#include <QVBoxLayout>

SalesDayFilter::SalesDayFilter(SalesController& controller, std::function<void(bool)> onTicked,
                               std::function<void(const QString&)> onDay, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new palvo::RebuildingSlot(
        [&controller, onTicked = std::move(onTicked), onDay = std::move(onDay)](QWidget* slot) -> QWidget* {
            const SalesState& state = controller.state();
            auto* box = new QWidget(slot);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 12);
            const bool on = state.isDayFilterOn.value();
            auto* check = new palvo::PalvoCheckBox(
                {.value = on,
                 .onChanged = onTicked,
                 .label = palvo::appLocalizations().pick(QStringLiteral("Filter sales by days"), QStringLiteral("Filtrați vânzările după zile")),
                 .left = 22, .right = 22, .top = 16},
                box);
            check->setObjectName(QStringLiteral("salesDayFilter"));
            column->addWidget(check);
            // With the filter off the drop-down is not created at all, and the day labels and
            // selected day are not read.
            if (on) {
                auto* days = new palvo::DropDownGeneralView(state.dayLabels.value(), onDay, state.selectedDay.value(), box);
                days->setObjectName(QStringLiteral("salesDays"));
                column->addWidget(days);
            }
            return box;
        },
        this));
}
