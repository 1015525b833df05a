#include "app/features/logistics/presentation/pages/logistics_page.h"

#include "app/components/cards/statistics_card_view.h"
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

QWidget* checkInList(const std::vector<palvo::CheckedInModel>& entries, QWidget* parent) {
    const auto& fonts = palvo::AppFontStyles::instance();
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(22, 0, 22, 0);
    auto* title = new QLabel(palvo::appLocalizations().pick(QStringLiteral("Active users today"),
                                                            QStringLiteral("Utilizatori activi astăzi")),
                             page);
    palvo::applyTextStyle(title, fonts.createStyle(700, 22));
    auto* count = new QLabel(QString::number(entries.size()), page);
    count->setObjectName(QStringLiteral("todayCount"));
    palvo::applyTextStyle(count, fonts.createStyle(700, 22));
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(count);
    header->addWidget(new palvo::SvgPicture(QStringLiteral("assets/general_icons/checks.svg"), {28, 28}, std::nullopt, page));
    column->addLayout(header);

    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* cards = new QWidget(scroll);
    // The list is as wide as the viewport, whether or not the scroll bar shows: the cards' natural
    // width must not push their right edge under the bar.
    cards->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 25);
    cardColumn->setSpacing(0);
    for (const auto& entry : entries) cardColumn->addWidget(new palvo::StatisticsCardView({.model = entry}, cards));
    cardColumn->addStretch(1);
    scroll->setWidget(cards);
    column->addWidget(scroll, 1);
    return page;
}

}  // namespace

LogisticsPage::LogisticsPage(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    palvo::bind(this, [this] { rebuild(); });
}

void LogisticsPage::rebuild() {
    // Read both observables first so the binding follows them whatever gets shown.
    const bool blocked = palvo::AdminRestrictionController::instance().getCurrentGymModel().blockCheckInView.value_or(false);
    const auto& entries = palvo::controllers().find<LogisticsController>().state().todayCheckIns.value();
    delete content_;
    if (blocked) content_ = new DisabledCheckInPage(this);
    else if (entries.empty()) content_ = emptyText(this);
    else content_ = checkInList(entries, this);
    layout_->addWidget(content_);
}
