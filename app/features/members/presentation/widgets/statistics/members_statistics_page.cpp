/*
 * Shows the member statistics as a column of tappable cards, or a progress bar while they load.
 * Construction first fires the load event, then binds a function that clears the column and fills
 * it from the source's getters. A tap only sends the card's index to the swap event; the outline
 * moves when the binding runs again with the new index.
 */
#include "app/features/members/presentation/widgets/statistics/members_statistics_page.h"

#include <QVBoxLayout>

#include "app/components/buttons/palvo_presentation_button.h"
#include "app/components/cards/card_with_progress_indicator.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/theme/palvo_colors.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/binding.h"

namespace {

// fromRgba reads the number as alpha, red, green, blue, so the leading FF makes the colour opaque.
const QColor kActiveGreen = QColor::fromRgba(0xFF03C04A);

}  // namespace

MembersStatisticsPage::MembersStatisticsPage(MembersStatisticsSource source, QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Called outside the binding, so a rebuild of the cards does not start another load.
    if (source.loadMembersStatisticsEvent) source.loadMembersStatisticsEvent();
    palvo::bind(this, [this, source] {
        while (QLayoutItem* item = column_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // An unset loading getter counts as not loading. While loading, the run ends here, before
        // the index and the lists are read.
        if (source.isStatisticsLoading && source.isStatisticsLoading()) {
            column_->addWidget(new palvo::LinearProgressIndicatorCustom(0.1, this));
            return;
        }
        const palvo::AppLocalizations& t = palvo::appLocalizations();
        const int chosen = source.statisticsPageIndex();
        const auto swap = source.onSwapStatisticsSubPagesEvent;
        // Each handler carries its own copy of the event and index, since it is called long after
        // this run has ended. An unset event makes the tap do nothing.
        auto tapOf = [swap](int index) { return [swap, index] { if (swap) swap(index); }; };
        // Only the card whose index equals the chosen one gets a colour; the others get no value.
        auto border = [chosen](int index) { return chosen == index ? std::optional(palvo::colors::selectedBorder) : std::nullopt; };
        const QString count = t.pick(QStringLiteral("Number of members"), QStringLiteral("Număr de membri"));
        const auto birthdays = source.upcomingBirthdays();
        if (!birthdays.empty())
            column_->addWidget(new palvo::PalvoPresentationButton(
                {.title = t.pick(QStringLiteral("Upcoming birthdays"), QStringLiteral("Zile de naștere viitoare")),
                 .iconAssetPath = QStringLiteral("assets/members/confetti_icon_light.svg"),
                 .description = count, .value = QString::number(birthdays.size()), .onTap = tapOf(0),
                 .borderColor = border(0)},
                this));
        // The indexes are fixed to the cards, not to their positions: with no birthdays this card
        // comes first in the column but still sends 1. They must agree with the sub-page numbers
        // used by the source.
        const auto expiring = source.expiringMembers();
        if (!expiring.empty())
            column_->addWidget(new palvo::PalvoPresentationButton(
                {.title = t.pick(QStringLiteral("Expiring subscriptions"), QStringLiteral("Abonamente pe cale de expirare")),
                 .iconAssetPath = QStringLiteral("assets/members/shield_warning_icon_light.svg"),
                 .description = count, .value = QString::number(expiring.size()), .onTap = tapOf(1),
                 .borderColor = border(1)},
                this));
        // Both cards below measure against the full member list: 30 active out of 40 members gives
        // current 30 and total 40.
        const int all = int(source.allMembers().size());
        column_->addWidget(new palvo::CardWithProgressIndicator(
            {.title = t.pick(QStringLiteral("Active members"), QStringLiteral("Membri activi")),
             .current = int(source.activeMembers().size()), .total = all, .barColor = kActiveGreen, .onTap = tapOf(2),
             .borderColor = border(2)},
            this));
        column_->addWidget(new palvo::CardWithProgressIndicator(
            {.title = t.pick(QStringLiteral("Inactive members"), QStringLiteral("Membri inactivi")),
             .current = int(source.expiredMembers().size()), .total = all, .barColor = palvo::colors::error, .onTap = tapOf(3),
             .borderColor = border(3)},
            this));
        column_->addStretch(1);
    });
}
