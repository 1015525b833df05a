/*
 * Shows one day's check-ins in two slots: a back button with the title and count above, and a
 * progress bar or the search form below. Typed text goes to the controller's searchMember, and the
 * cards are drawn from filteredDateCheckIns, so the filtering itself happens in the controller.
 * The title counts dateCheckIns instead, which is a separate value from the filtered list. Both
 * slots are in place before the constructor starts reading the day's entries.
 */
#include "app/features/logistics/presentation/pages/display_given_date_check_in_with_back_button.h"

#include "app/components/buttons/palvo_standard_back_button.h"
#include "app/components/cards/statistics_card_view.h"
#include "app/components/containers/rebuilding_slot.h"
#include "app/components/containers/scroll_column.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/components/svg/svg_picture.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/theme/app_font_styles.h"
#include "app/features/logistics/presentation/controller/gym_access_history_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Builds the search field and, below it, a slot of its own for the cards. Because the field stands
// outside that slot, redrawing the cards does not recreate it and the user can go on typing. A
// rebuild of the slot around the whole form does create a new field.
QWidget* searchForm(GymAccessHistoryController& controller, QWidget* parent) {
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    auto* form = new palvo::PalvoForm(parent);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* field = new palvo::RegularTextField(
        {.name = QStringLiteral("search"),
         .label = t.pick(QStringLiteral("Search"), QStringLiteral("Căutare")),
         .hint = t.pick(QStringLiteral("Name"), QStringLiteral("Nume")),
         .onChanged = [&controller](const QString& text) { controller.searchMember(text); },
         .suffix = new palvo::SvgPicture(QStringLiteral("assets/general_icons/search.svg"), {22, 22})},
        form);
    field->setContentsMargins(22, 0, 22, 12);
    column->addWidget(field);
    // The stretch of 1 gives the cards all the height the field leaves over.
    column->addWidget(new palvo::RebuildingSlot(
                          [&controller](QWidget* slot) -> QWidget* {
                              QVBoxLayout* list = nullptr;
                              QScrollArea* scroll = palvo::scrollColumn(slot, &list);
                              // Each rebuild creates a card for every filtered entry; when nothing
                              // matches, the column holds just its stretch.
                              for (const palvo::CheckedInModel& entry : controller.state().filteredDateCheckIns.value())
                                  list->addWidget(new palvo::StatisticsCardView({.model = entry}, scroll->widget()));
                              list->addStretch(1);
                              return scroll;
                          },
                          form),
                      1);
    return form;
}

}  // namespace

DisplayGivenDateCheckInWithBackButton::DisplayGivenDateCheckInWithBackButton(QWidget* parent) : QWidget(parent) {
    auto& controller = palvo::controllers().find<GymAccessHistoryController>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new palvo::RebuildingSlot(
        [&controller](QWidget* slot) -> QWidget* {
            // The count is appended after the language is picked, so both texts share it: with 12
            // entries the English title is "Active users (12)".
            auto* title = new QLabel(palvo::appLocalizations().pick(QStringLiteral("Active users"), QStringLiteral("Utilizatori activi")) +
                                     QStringLiteral(" (%1)").arg(controller.state().dateCheckIns.size()));
            title->setObjectName(QStringLiteral("historyDayTitle"));
            palvo::applyTextStyle(title, palvo::AppFontStyles::instance().createStyle(700, 20));
            // Page 1 is the list of days, one step back from this page.
            return new palvo::PalvoStandardBackButton(
                {.top = 0, .left = 22, .right = 22, .bottom = 12, .trailing = title,
                 .onPressed = [&controller] { palvo::runDetached(controller.onSwitchHistoryCheckinsPage(1), QStringLiteral("History back")); }},
                slot);
        },
        this));
    column->addWidget(new palvo::RebuildingSlot(
                          [&controller](QWidget* slot) -> QWidget* {
                              // The search form is built only once loading has ended, so there is
                              // no field to type in while the day's entries are still being read.
                              if (controller.state().isLoadingDate.value()) return new palvo::LinearProgressIndicatorCustom(0.5, slot);
                              return searchForm(controller, slot);
                          },
                          this),
                      1);
    // No date is passed here, so the controller must already know the chosen day when this page is
    // created.
    palvo::runDetached(controller.getGymAccessDataForDate(), QStringLiteral("Access history day"));
}
