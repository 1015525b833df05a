/*
 * Builds a scrolling column of subscription cards from stored maps, with all the work done once in
 * the constructor. A gym-wide flag decides whether anything is shown, and one edit permission then
 * governs both the add icon and the cards' tap handlers. Each map passes through card(), which
 * turns stored fields into display rows and has the discount fields worded by
 * buildDiscountMessageForCard(). Adding and editing meet in openEditor(). Texts are chosen while
 * the widgets are built, so the localizations must be registered before a page is filled.
 */
#include "app/features/subscriptions/presentation/pages/subscriptions_page.h"

#include "app/components/cards/card_wrld.h"
#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/drop_down/controller/drop_down_controller.h"
#include "app/components/svg/svg_picture.h"
#include "app/core/common_controllers/admin_restriction_controller.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/core/theme/themes.h"
#include "app/features/dashboard/presentation/controller/dashboard_controller.h"
#include "app/features/subscriptions/presentation/pages/add_or_edit_subscription_page.h"
#include "app/features/subscriptions/presentation/pages/subscription_type_inputs.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/registry/controller_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using palvo::ValueMap;

namespace {

// Both literals are decoded as UTF-8, which Romanian letters such as the one in "Preț" depend on.
// The result is a plain string, so a widget keeps the language it was built with.
QString tr2(const char* en, const char* ro) {
    return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro));
}

// The leading whole number of a stored month entry ("3 months", "3 luni"), as written.
QString firstWord(const QString& text) { return text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty); }

// The returned row belongs to parent. onAdd is used only when withAdd is true, and then it must be
// callable, because the click handler invokes it without a check.
QWidget* sectionTitle(const QString& title, bool withAdd, std::function<void()> onAdd, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(22, 10, 22, 0);
    // The middle panel can be narrower than the title and its add icon.
    auto* text = new palvo::ElidedLabel(1, row);
    text->setText(title);
    palvo::applyTextStyle(text, palvo::AppFontStyles::instance().createStyle(700, 22));
    layout->addWidget(text);
    // Takes up the spare width, so the add icon sits at the right edge.
    layout->addStretch(1);
    if (withAdd) {
        auto* add = new QToolButton(row);
        add->setObjectName(QStringLiteral("addSubscription"));
        add->setIcon(QIcon(palvo::renderSvg(QStringLiteral("assets/general_icons/add_icon.svg"), {20, 20}, palvo::colors::text, 2.0)));
        add->setIconSize({20, 20});
        add->setAutoRaise(true);
        add->setCursor(Qt::PointingHandCursor);
        // The row is the context object, so the connection and the callback moved into it end when
        // the row is destroyed.
        QObject::connect(add, &QToolButton::clicked, row, [onAdd = std::move(onAdd)] { onAdd(); });
        layout->addWidget(add);
    }
    return row;
}

}  // namespace

SubscriptionsPage::SubscriptionsPage(QList<ValueMap> subscriptionTypes, QString gymName, QWidget* parent)
    : QWidget(parent), gymName_(std::move(gymName)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Stopping here leaves an empty layout: no title, no message and no cards, even when
    // subscription types were passed in.
    if (!_isAddSubscriptionNotBlocked()) return;

    // An absent right hides the add icon; only a right that is plainly not set lets the card edit.
    const std::optional<bool> blocked =
        palvo::AdminRestrictionController::instance().getCurrentGymModel().blockPostDetailsAndSubscriptions;
    // An empty optional is not equal to false, so both "absent" and "true" give canEdit false, and
    // only a stored false gives true. Writing !blocked instead would test whether a value is
    // present and let an absent right through.
    const bool canEdit = blocked == false;
    outer->addWidget(sectionTitle(tr2("Subscription types", "Tipuri de abonamente"), canEdit,
                                  [this] { openEditor(false, {}); }, this));

    // The message takes the height below the title, and the return skips the scroll area, so the
    // two are never shown together.
    if (subscriptionTypes.isEmpty()) {
        auto* empty = new QLabel(tr2("You don't have any subscriptions stored.\nCreate a new subscription now.\n",
                                     "Nu ai niciun abonament stocat.\nCreează un abonament nou acum."),
                                 this);
        empty->setObjectName(QStringLiteral("noSubscriptions"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        palvo::applyTextStyle(empty, palvo::Themes::text(palvo::ThemeText::bodyMedium));
        outer->addWidget(empty, 1);
        return;
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* cards = new QWidget(scroll);
    // The ignored horizontal policy lets the scroll area shrink this widget below the cards'
    // minimum width. Without it, cards wider than the viewport would be cut off with no way to
    // reach the rest, as the horizontal scroll bar is off.
    cards->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With three types, only i = 2 satisfies i + 1 == size, so only the third card is marked as
    // last.
    for (qsizetype i = 0; i < subscriptionTypes.size(); ++i)
        column->addWidget(card(subscriptionTypes[i], i + 1 == subscriptionTypes.size(), canEdit, cards));
    // Keeps a short list at the top instead of spreading the cards over the panel's height.
    column->addStretch(1);
    scroll->setWidget(cards);
    outer->addWidget(scroll, 1);
}

// Reads the gym in the dashboard controller's current state. The result gates the whole page, not
// just adding, since the constructor returns early on false.
bool SubscriptionsPage::_isAddSubscriptionNotBlocked() {
    return palvo::controllers().find<DashboardController>().state().gym.value().hasMultipleSubscriptions == true;
}

// Collects the stored fields as optionals first, so that a missing field can change a row's
// wording or visibility. The card belongs to parent.
QWidget* SubscriptionsPage::card(const ValueMap& entry, bool isLast, bool canEdit, QWidget* parent) {
    const auto text = [&entry](const char* key) { return storedText(entry, QString::fromLatin1(key)); };
    // Stays empty when the entry has no days or storedDaysNumber() yields no number; the title row
    // then has an empty name.
    QString period;
    if (const palvo::Value* days = entry.find("days"))
        if (const auto number = storedDaysNumber(*days))
            period = palvo::DropDownController::instance().getTextEntry(*number);
    const auto restrictedHour = text("restrictedHour");
    const auto sessions = text("numberOfSessions");
    const auto classic = text("classicDiscountValue");
    const auto recurringPeriod = text("classicRecurringPeriod");
    const auto recurring = text("classicRecurringValue");
    const auto withEnd = text("classicRecurringWEPDiscountValue");
    const auto withEndStart = text("classicRecurringWEPStartPeriod");
    const auto withEndEnd = text("classicRecurringWEPEndPeriod");
    // Must follow the same conditions as buildDiscountMessageForCard(). A recurring value without
    // its period does not count, so with no classic discount either, the row is marked not
    // visible.
    const bool hasDiscount = (withEnd && withEndStart && withEndEnd) || (recurring && recurringPeriod) || classic;

    // A missing title or price becomes empty text, while a missing restrictedHour means full-time
    // access. The discount text is built in every case, and hasDiscount decides whether its row is
    // visible.
    std::vector<palvo::CardEntryWRLD> rows = {
        {.entryName = period, .value = text("title").value_or(QString()), .reverse = true, .valueWeight = 700},
        {.entryName = tr2("Price", "Preț"), .value = text("price").value_or(QString()),
         .iconPath = QStringLiteral("assets/general_icons/price_tag.svg")},
        {.entryName = restrictedHour ? tr2("Limited access", "Acces limitat") : tr2("Access", "Acces"),
         .value = restrictedHour ? *restrictedHour : tr2("Full time", "Program complet"),
         .iconPath = QStringLiteral("assets/general_icons/stop_watch.svg")},
        {.entryName = tr2("Number of sessions", "Număr de sesiuni"), .value = sessions,
         .iconPath = QStringLiteral("assets/general_icons/trainer.svg"), .visible = sessions.has_value()},
        {.entryName = QString(),
         .value = buildDiscountMessageForCard(classic, recurringPeriod, recurring, withEnd, withEndEnd, withEndStart),
         .iconPath = QStringLiteral("assets/general_icons/discount_tag.svg"), .visible = hasDiscount, .ribbon = true},
    };
    // Left empty when editing is not allowed, so the card receives no tap action.
    std::function<void()> onTap;
    // The inputs are taken from the entry now and captured by value, so a later tap does not need
    // the entry itself.
    if (canEdit)
        onTap = [this, inputs = SubscriptionTypeInputs::fromEntry(entry)] { openEditor(true, inputs); };
    auto* c = new palvo::CardWRLD({.entries = std::move(rows), .onTap = std::move(onTap), .isLast = isLast}, parent);
    c->setObjectName(QStringLiteral("subscriptionCard"));
    return c;
}

// Adding passes false with default-constructed inputs; a card tap passes true with the inputs
// captured for that card. A new editor is made on each call.
void SubscriptionsPage::openEditor(bool isEdit, const SubscriptionTypeInputs& inputs) {
    auto* editor = new AddOrEditSubscriptionPage(isEdit, gymName_, inputs);
    palvo::PalvoDialogHandler::instance().openDialogPalvo(this, editor);
}

// toInt() gives 0 for text that is not a number, so anything but 1 takes the plural: "1" becomes
// "1 month", "3" becomes "3 months". The count is shown as it was passed.
QString SubscriptionsPage::getMonthTextTranslated(const QString& count) {
    const auto& t = palvo::appLocalizations();
    return count + " " + (count.toInt() == 1 ? t.month_text() : t.months_text());
}

// All six parameters share one type and the end period comes before the start, so swapped
// arguments would still compile. firstWord() drops the stored unit, letting a stored "3 luni" read
// "3 months" in English. For example, "10%" with start "3 months" and end "6 months" gives "10%
// discount applied after 3 months and ends after 6 months".
QString SubscriptionsPage::buildDiscountMessageForCard(const std::optional<QString>& classicDiscount,
                                                       const std::optional<QString>& classicRecurringPeriod,
                                                       const std::optional<QString>& classicRecurringDiscount,
                                                       const std::optional<QString>& withEndPeriodDiscount,
                                                       const std::optional<QString>& withEndPeriodEnd,
                                                       const std::optional<QString>& withEndPeriodStart) {
    const auto& t = palvo::appLocalizations();
    if (withEndPeriodDiscount && withEndPeriodStart && withEndPeriodEnd)
        return t.recurring_discount_with_end_period_message_short()
            .replace("$discountValue", *withEndPeriodDiscount)
            .replace("$period", getMonthTextTranslated(firstWord(*withEndPeriodStart)))
            .replace("$endPeriod", getMonthTextTranslated(firstWord(*withEndPeriodEnd)));
    // Also reached when the with-end-period fields are only partly filled in.
    if (classicRecurringDiscount && classicRecurringPeriod)
        return t.recurring_discount_standard_message_short()
            .replace("$discountValue", *classicRecurringDiscount)
            .replace("$period", getMonthTextTranslated(firstWord(*classicRecurringPeriod)));
    // With no discount at all the placeholder is replaced by nothing; card() marks the row not
    // visible in that case.
    return t.classic_discount_message_short().replace("$discountValue", classicDiscount.value_or(QString()));
}
