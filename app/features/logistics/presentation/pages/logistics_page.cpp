#include "app/features/logistics/presentation/pages/logistics_page.h"

#include "app/components/cards/statistics_card_view.h"
#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/containers/scroll_column.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/themes.h"
#include "app/features/logistics/presentation/controller/logistics_controller.h"
#include "app/features/logistics/presentation/pages/disabled_check_in_page.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include <unordered_map>

namespace {

QWidget* emptyText(QWidget* parent) {
    auto* label = new QLabel(palvo::appLocalizations().pick(QStringLiteral("There's no user checked in today."),
                                                            QStringLiteral("Nu ai niciun utilizator înregistrat astăzi.")),
                             parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    palvo::applyTextStyle(label, palvo::Themes::text(palvo::ThemeText::bodyMedium));
    return label;
}

}  // namespace

LogisticsPage::LogisticsPage(QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), blocked_(new DisabledCheckInPage(this)), empty_(emptyText(this)),
      list_(new QWidget(this)) {
    const auto& fonts = palvo::AppFontStyles::instance();
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(22, 0, 22, 0);
    // Ends in an ellipsis on a narrow panel rather than holding the panel wide.
    auto* title = new palvo::ElidedLabel(1, list_);
    title->setText(palvo::appLocalizations().pick(QStringLiteral("Active users today"), QStringLiteral("Utilizatori activi astăzi")));
    palvo::applyTextStyle(title, fonts.createStyle(700, 22));
    count_ = new QLabel(list_);
    count_->setObjectName(QStringLiteral("todayCount"));
    palvo::applyTextStyle(count_, fonts.createStyle(700, 22));
    header->addWidget(title, 1);
    header->addWidget(count_);
    header->addWidget(new palvo::SvgPicture(QStringLiteral("assets/general_icons/checks.svg"), {28, 28}, std::nullopt, list_));
    column->addLayout(header);

    scroll_ = palvo::scrollColumn(list_, &cardColumn_);
    scroll_->setObjectName(QStringLiteral("todayList"));
    cardColumn_->setContentsMargins(0, 0, 0, 25);
    cardColumn_->addStretch(1);
    column->addWidget(scroll_, 1);

    stack_->addWidget(blocked_);
    stack_->addWidget(empty_);
    stack_->addWidget(list_);
    palvo::bind(this, [this] { redraw(); });
}

void LogisticsPage::redraw() {
    // Read both observables first so the binding follows them whatever gets shown.
    const bool blocked = palvo::AdminRestrictionController::instance().getCurrentGymModel().blockCheckInView.value_or(false);
    const auto& entries = palvo::controllers().find<LogisticsController>().state().todayCheckIns.value();
    showEntries(entries);
    stack_->setCurrentWidget(blocked ? blocked_ : entries.empty() ? empty_ : list_);
}

void LogisticsPage::showEntries(const std::vector<palvo::CheckedInModel>& entries) {
    count_->setText(QString::number(entries.size()));
    // An entry that is still there, unchanged, keeps its card (and its loaded photo).
    std::unordered_multimap<palvo::CheckedInModel, palvo::StatisticsCardView*> unused;
    for (const auto& card : cards_) unused.emplace(card.model, card.view);
    std::vector<Card> next;
    next.reserve(entries.size());
    auto* host = cardColumn_->parentWidget();
    for (const auto& entry : entries) {
        auto it = unused.find(entry);
        if (it != unused.end()) {
            next.push_back({entry, it->second});
            unused.erase(it);
        } else {
            next.push_back({entry, new palvo::StatisticsCardView({.model = entry}, host)});
        }
    }
    for (const auto& [model, view] : unused) delete view;

    // The column holds the cards, then its stretch.
    bool sameOrder = cardColumn_->count() == int(next.size()) + 1;
    for (std::size_t i = 0; sameOrder && i < next.size(); ++i) sameOrder = cardColumn_->itemAt(int(i))->widget() == next[i].view;
    if (!sameOrder) {
        // Moving a kept card re-inserts it; nothing is recreated.
        for (const auto& card : next) cardColumn_->removeWidget(card.view);
        for (std::size_t i = 0; i < next.size(); ++i) cardColumn_->insertWidget(int(i), next[i].view);
    }
    cards_ = std::move(next);
    // The column's content ignores its natural width (so it never runs under the scroll bar); the
    // panel must still be wide enough for a card's clock rows, which never shrink. Every card measures
    // against the same widest row, so one card tells.
    if (!cards_.empty())
        scroll_->setMinimumWidth(cards_.front().view->minimumSizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width());
}
