/*
 * Translates one subscription type, given as a loosely typed map, into the entries of a card. The
 * constructor looks up the fields, checks their types, fills the card's options in display order
 * and hands them to a single child card. Nothing is kept from the map, so a changed type needs a
 * new widget.
 */
#include "app/features/members/presentation/widgets/subscription_card_widget.h"

#include "app/components/cards/card_wrld.h"
#include "app/components/drop_down/controller/drop_down_controller.h"
#include "app/localization/app_localizations.h"

#include <QVBoxLayout>

namespace {

// A missing key and a value that is not a string both give an empty text, so callers need no check
// of their own.
QString textOf(const palvo::ValueMap& map, const QString& key) {
    const palvo::Value* value = map.find(key);
    return value && value->isString() ? value->toString() : QString();
}

}  // namespace

SubscriptionCardWidget::SubscriptionCardWidget(const palvo::ValueMap& type, QColor border, std::function<void()> onTap,
                                               QWidget* parent)
    : QWidget(parent) {
    const auto& t = palvo::appLocalizations();
    const palvo::Value* days = type.find(QStringLiteral("days"));
    const palvo::Value* sessions = type.find(QStringLiteral("numberOfSessions"));
    const QString hours = textOf(type, QStringLiteral("restrictedHour"));
    // A missing key and a stored null both mean unrestricted access; this flag picks the label and
    // the value of the access entry together.
    const bool restricted = type.find(QStringLiteral("restrictedHour")) && !type.find(QStringLiteral("restrictedHour"))->isNull();

    palvo::CardWRLD::Options card;
    card.left = card.right = 0;
    card.borderColor = border;
    // The handler is moved into the options, so onTap must not be used after this line.
    card.onTap = std::move(onTap);
    // The period's wording comes from the drop-down controller, looked up by the number of days.
    // Without a numeric value the entry keeps an empty name, and the title is still shown.
    const QString period = days && days->isNumber() ? palvo::DropDownController::instance().getTextEntry(int(days->toDouble())) : QString();
    card.entries.push_back({.entryName = period, .value = textOf(type, QStringLiteral("title")), .valueWeight = 700});
    card.entries.push_back({.entryName = t.pick(QStringLiteral("Price"), QStringLiteral("Preț")),
                            .value = textOf(type, QStringLiteral("price")),
                            .iconPath = QStringLiteral("assets/general_icons/price_tag.svg")});
    card.entries.push_back({.entryName = restricted ? t.pick(QStringLiteral("Limited access"), QStringLiteral("Acces limitat"))
                                                    : t.pick(QStringLiteral("Access"), QStringLiteral("Acces")),
                            .value = restricted ? hours : t.pick(QStringLiteral("Full time"), QStringLiteral("Program complet")),
                            .iconPath = QStringLiteral("assets/general_icons/stop_watch.svg")});
    // This entry is left out altogether when the count is missing or not a number. The cast to an
    // integer drops any fraction, so 12.0 is printed as "12".
    if (sessions && sessions->isNumber())
        card.entries.push_back({.entryName = t.pick(QStringLiteral("Number of sessions"), QStringLiteral("Număr de sesiuni")),
                                .value = QString::number(std::int64_t(sessions->toDouble())),
                                .iconPath = QStringLiteral("assets/general_icons/trainer.svg")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new palvo::CardWRLD(card, this));
}
