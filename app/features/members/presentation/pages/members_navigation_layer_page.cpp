/*
 * Puts a header with the member count above either the member list or the statistics, and fetches
 * the list again when the page is shown. Both controllers come from the registry, so they must be
 * registered before the page is built. rebuild redraws the page from the members controller's
 * state and the administrator's rights. The list and statistics widgets are costly to lose, so
 * they are lifted out of the old content before it is deleted and placed in the new one.
 */
#include "app/features/members/presentation/pages/members_navigation_layer_page.h"

#include "app/components/buttons/custom_button_utitt.h"
#include "app/components/buttons/palvo_presentation_button.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/members/presentation/controller/all_members_controller.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/widgets/members_widget_for_navigation_layer.h"
#include "app/features/members/presentation/widgets/statistics/statistics_widget_for_navigation_layer.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Ends normally even when the fetch throws, so the detached task has no exception to pass on;
// rebuild learns of the failure from isLoadFailed. The controller is held by reference across the
// co_await and must outlive the fetch.
QCoro::Task<void> fetchMembers(AllMembersController& controller) {
    try {
        co_await controller.getMembersForGymEvent();
    } catch (const std::exception&) {
        // The data source has logged it; the page shows that the list could not be loaded.
    }
}

// Used for the two messages that stand in place of the list. The name becomes the object name by
// which the label can be found.
QLabel* centredText(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    palvo::applyTextStyle(label, palvo::AppFontStyles::instance().createStyle(500, 18));
    return label;
}

}  // namespace

MembersNavigationLayerPage::MembersNavigationLayerPage(QWidget* parent)
    : QWidget(parent),
      members_(palvo::controllers().find<AllMembersController>()),
      selected_(palvo::controllers().find<SelectedMemberController>()),
      layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    palvo::bind(this, [this] { rebuild(); });
}

void MembersNavigationLayerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from the task bar shows the page again without the administrator coming back to it.
    if (event->spontaneous()) return;
    // The two tasks are started one after the other but do not wait for each other, so neither may
    // count on the other's result.
    palvo::runDetached(fetchMembers(members_), QStringLiteral("Member list"));
    // Another desk may have changed the member on show while this page was away.
    palvo::runDetached(selected_.onMembersPageShownAgainEvent(), QStringLiteral("Member page"));
}

// Works in a fixed order: read the state, detach the widgets to keep, delete the old content, then
// build the header and one body. Detaching has to come before the delete, because Qt deletes
// children with their parent.
void MembersNavigationLayerPage::rebuild() {
    const AllMembersControllerState& state = members_.state();
    const auto& t = palvo::appLocalizations();
    const bool loading = state.isLoading.value();
    const bool failed = state.isLoadFailed.value();
    const int count = int(state.allMembers.value().size());
    const int pageIndex = state.membersPageIndex.value();
    const palvo::GymAdminEntryModel rights = palvo::AdminRestrictionController::instance().getCurrentGymModel();
    const bool blockStatistics = rights.blockStatistics.value_or(false);
    const bool blockList = rights.blockAccessMembersList.value_or(false);

    // The list's widgets outlive a redraw of the header: they keep the search and the selection.
    // The statistics outlive it too while they stay on screen; shown anew they recompute.
    if (membersWidget_) membersWidget_->setParent(nullptr);
    // Without a parent the widget survives the delete below. setParent also hides it, which is why
    // show() is called once it is placed again.
    if (statisticsWidget_) statisticsWidget_->setParent(nullptr);
    // The statistics are dropped as soon as they leave the screen, whether for loading, a failed
    // load or the list page, and are created anew on return.
    if (loading || failed || pageIndex != 1) {
        delete statisticsWidget_;
        statisticsWidget_ = nullptr;
    }
    delete content_;
    content_ = new QWidget(this);
    layout_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (loading) {
        // Loading drops the list widget with its search and selection. The pointer must be cleared
        // as well, since the code at the end creates a new widget only when it is null.
        delete membersWidget_;
        membersWidget_ = nullptr;
        column->addWidget(new palvo::LinearProgressIndicatorCustom(0.1, content_), 1);
        return;
    }

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 22, 0);
    palvo::PalvoPresentationButton::Options list;
    list.title = t.pick(QStringLiteral("Members list"), QStringLiteral("Lista membrilor"));
    list.iconAssetPath = QStringLiteral("assets/members/layers_icon_light.svg");
    list.description = t.pick(QStringLiteral("Number of members"), QStringLiteral("Număr de membri"));
    list.value = QString::number(count);
    list.titleOnly = blockStatistics;
    list.width = 300;
    list.height = 80;
    // Page 0 is the list and page 1 the statistics; the border tests and the choice of body below
    // use the same numbers.
    list.onTap = [this] { members_.switchMemberPages(0); };
    if (pageIndex == 0) list.borderColor = palvo::colors::selectedBorder;
    auto* listButton = new palvo::PalvoPresentationButton(list, content_);
    listButton->setObjectName(QStringLiteral("membersListButton"));
    header->addWidget(listButton);
    // With no members there is nothing to count, so the button needs at least one member as well
    // as the right to see statistics.
    if (!blockStatistics && count > 0) {
        palvo::CustomButtonUTITT::Options statistics;
        statistics.title = t.pick(QStringLiteral("Statistics"), QStringLiteral("Statistici"));
        statistics.iconAssetPath = QStringLiteral("assets/members/chart_icon_light.svg");
        statistics.onTap = [this] { members_.switchMemberPages(1); };
        statistics.top = 16;
        statistics.width = 300;
        statistics.height = 80;
        if (pageIndex == 1) statistics.borderColor = palvo::colors::selectedBorder;
        auto* statisticsButton = new palvo::CustomButtonUTITT(statistics, content_);
        statisticsButton->setObjectName(QStringLiteral("statisticsButton"));
        header->addWidget(statisticsButton);
    }
    header->addStretch(1);
    column->addLayout(header);

    // The order of the cases matters. A failed load comes first and hides both bodies; the list
    // right is tested after the statistics, so an administrator barred from the list can still see
    // page 1.
    if (failed) {
        column->addWidget(centredText(t.pick(QStringLiteral("The member list could not be loaded."),
                                             QStringLiteral("Lista membrilor nu a putut fi încărcată.")),
                                      QStringLiteral("membersLoadFailedText"), content_),
                          1);
    } else if (pageIndex == 1) {
        // Created on first use and again after each time it was dropped above, so it starts from
        // the controller's data of that moment.
        if (!statisticsWidget_)
            statisticsWidget_ = new StatisticsWidgetForNavigationLayer(membersStatisticsSourceOf(members_, members_.sharedState()));
        statisticsWidget_->setParent(content_);
        column->addWidget(statisticsWidget_, 1);
        // Needed for a kept widget, which was hidden when it was detached; without it the page
        // would stay empty below the header.
        statisticsWidget_->show();
    } else if (blockList) {
        column->addWidget(centredText(t.pick(QStringLiteral("You do not have access to the member list."),
                                             QStringLiteral("Nu aveți acces la lista membrilor.")),
                                      QStringLiteral("membersBlockedText"), content_),
                          1);
    } else {
        // A widget kept from the last redraw is used again, which preserves the search and the
        // selection while only the header is new.
        if (!membersWidget_) membersWidget_ = new MembersWidgetForNavigationLayer(members_, selected_);
        membersWidget_->setParent(content_);
        column->addWidget(membersWidget_, 1);
        // Needed for the same reason as with the statistics: detaching hid the widget.
        membersWidget_->show();
    }
}
