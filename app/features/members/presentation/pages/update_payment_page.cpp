/*
 * Lets the period of a payment be chosen and then records it. rebuild() draws the page from the
 * controller's state: a progress bar while a payment is being recorded, otherwise the option rows,
 * the calendar or fixed period, and the Update button. The button runs onUpdatePressed, which
 * checks the dates, the subscription and the partner or child in that order and stops with a
 * dialog at the first that fails. Once they pass, the fields of the chosen type go to the
 * controller in a detached task. `shape_` outlives the redraws, so the layout can hold still when
 * the chosen type is removed.
 */
#include "app/features/members/presentation/pages/update_payment_page.h"

#include "app/components/buttons/palvo_check_box.h"
#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/buttons/palvo_standard_back_button.h"
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/components/linear_progress_indicator_custom/linear_progress_indicator_custom.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/features/members/presentation/controller/selected_member_controller.h"
#include "app/features/members/presentation/widgets/calendar_view_widget.h"
#include "app/features/members/presentation/widgets/non_calendar_view_widget.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/navigation/overlay.h"
#include "platform/reactive/binding.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

namespace {

// A missing key and a key holding null both give nullptr, so callers read a non-null result as
// "the type has this field". Presence alone decides, not what the value is. The pointer comes from
// `type`, so that map has to live as long as the pointer is used.
const palvo::Value* present(const palvo::ValueMap& type, const QString& key) {
    const palvo::Value* value = type.find(key);
    return value && !value->isNull() ? value : nullptr;
}

// A value of another kind is not converted but gives nullopt, which lets the caller's fallback
// apply: a title stored as the number 12 would be recorded as "Standard".
std::optional<QString> textOf(const palvo::ValueMap& type, const QString& key) {
    const palvo::Value* value = present(type, key);
    return value && value->isString() ? std::optional(value->toString()) : std::nullopt;
}

bool isEmpty(const std::optional<QString>& text) { return !text || text->isEmpty(); }

}  // namespace

UpdatePaymentPage::UpdatePaymentPage(SelectedMemberController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    palvo::bind(this, [this] { rebuild(); });
}

void UpdatePaymentPage::rebuild() {
    const auto& t = palvo::appLocalizations();
    const SelectedMemberState& state = controller_.state();
    const bool updating = state.isUpdatingPayment.value();
    const palvo::ValueMap type = state.selectedSubscription.value();
    const bool removed = state.isChosenTypeRemoved.value();
    // A type removed at another desk leaves the page as it was, so that the Update button the user
    // may be reaching for stays where it is; the reason shows under it.
    if (!removed || !shape_) {
        // Taken afresh on each redraw until the type is marked as removed, after which the last
        // shape stays. If the type had `days`, hasDays remains true and the calendar check box
        // keeps its place, whatever `selectedSubscription` holds by then. The `!shape_` test
        // covers a page first drawn with the type already removed: there is nothing to keep yet,
        // and the reads below need a value. Extending takes both conditions, a payment still
        // running and the same subscription.
        shape_ = Shape{.hasDays = present(type, QStringLiteral("days")) != nullptr,
                       .canExtend = state.isPaymentStillActive.value() && state.isSameSubscription.value()};
    }
    const bool hasDays = shape_->hasDays;
    const bool calendarShown = state.isCalendarShown.value();
    const bool canExtend = shape_->canExtend;
    const bool extend = state.isExtendPayment.value();
    const QDateTime endDate = state.endDate.value();
    const bool several = controller_.getHasGymMultipleSubscriptionsEvent();

    delete content_;
    content_ = new QWidget(this);
    layout_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(22, 0, 22, 22);
    column->setSpacing(12);
    // The bar replaces all the rows, so there is no Update button to press a second time while the
    // payment is being recorded.
    if (updating) {
        column->addWidget(new palvo::LinearProgressIndicatorCustom(0.1, content_), 1);
        return;
    }
    QPointer<SelectedMemberController> guard(&controller_);
    // Back leads to sub-page 0, the choice of a subscription, so it is offered where the
    // controller reports more than one.
    if (several) {
        auto* back = new palvo::PalvoStandardBackButton(
            {.onPressed = [guard] {
                 if (guard) guard->onSwitchPaymentSubPagesEvent(0);
             }},
            content_);
        back->setObjectName(QStringLiteral("paymentBackButton"));
        column->addWidget(back);
    }
    if (hasDays) {
        auto* box = new palvo::PalvoCheckBox({.value = calendarShown,
                                              .onChanged = [guard](bool value) {
                                                  if (guard) guard->onMaskCalendarEvent(value);
                                              },
                                              .label = t.pick(QStringLiteral("Show calendar"), QStringLiteral("Arată calendarul"))},
                                             content_);
        box->setObjectName(QStringLiteral("showCalendarCheckBox"));
        column->addWidget(box);
    }
    if (canExtend) {
        auto* box = new palvo::PalvoCheckBox(
            {.value = extend,
             .onChanged = [guard](bool value) {
                 if (guard) guard->onCheckExtendPaymentEvent(value);
             },
             .label = t.pick(QStringLiteral("Extend current payment"), QStringLiteral("Extinde plata curentă"))},
            content_);
        box->setObjectName(QStringLiteral("extendPaymentCheckBox"));
        column->addWidget(box);
    }
    // A type without `days` has no fixed period and no check box above, so the calendar is shown
    // whatever `isCalendarShown` says; otherwise there would be no way to pick dates. With `days`,
    // the check box decides between the calendar and the fixed period ending at `endDate`.
    if (!hasDays || calendarShown) {
        auto* calendar = new CalendarViewWidget(controller_, content_);
        calendar->setObjectName(QStringLiteral("calendarView"));
        calendar->setMinimumHeight(330);
        column->addWidget(calendar);
    } else {
        auto* period = new NonCalendarViewWidget(endDate, content_);
        period->setObjectName(QStringLiteral("nonCalendarView"));
        column->addWidget(period);
    }
    auto* update = new palvo::PalvoRegularButton(
        {.onPressed = [this] { onUpdatePressed(); }, .text = t.pick(QStringLiteral("Update"), QStringLiteral("Actualizează")), .top = 12},
        content_);
    update->setObjectName(QStringLiteral("updatePaymentButton"));
    column->addWidget(update, 0, Qt::AlignHCenter);
    // Tests the live flag rather than `shape_`, so the reason appears although the rows above keep
    // their earlier layout.
    if (removed) {
        auto* reason = new QLabel(t.pick(QStringLiteral("The chosen subscription was removed at another desk. Please choose another one."),
                                         QStringLiteral("Abonamentul ales a fost șters la altă recepție. Te rugăm să alegi altul.")),
                                  content_);
        reason->setObjectName(QStringLiteral("chosenTypeRemovedText"));
        reason->setWordWrap(true);
        reason->setAlignment(Qt::AlignHCenter);
        palvo::applyTextStyle(reason, palvo::AppFontStyles::instance().createStyle(500, 16, palvo::colors::error));
        column->addWidget(reason);
    }
    column->addStretch(1);
}

// Takes both languages because pick() chooses between them when the dialog is made. Without an
// overlay nothing is shown, but the caller still stops, since it returns after this call.
void UpdatePaymentPage::warn(const QString& en, const QString& ro) {
    palvo::Overlay* overlay = palvo::overlayFor(this);
    if (!overlay) return;
    const auto& t = palvo::appLocalizations();
    // The button's callback has to be given to the dialog before showDialog returns the handle
    // that closes it. Both sides therefore share one handle, empty at first and filled in by the
    // last statement; capturing a plain OverlayHandle by value would keep the empty one.
    auto handle = std::make_shared<palvo::OverlayHandle>();
    palvo::SimpleAlertDialogWithOneButton::Options options;
    options.onPressed = [handle] { handle->close(); };
    auto* dialog = new palvo::SimpleAlertDialogWithOneButton(QStringLiteral("Ok"), t.pick(en, ro),
                                                            QStringLiteral("assets/general_icons/warning.svg"),
                                                            t.pick(QStringLiteral("Warning"), QStringLiteral("Atenționare")), options);
    dialog->setObjectName(QStringLiteral("paymentWarningDialog"));
    *handle = overlay->showDialog(dialog);
}

void UpdatePaymentPage::onUpdatePressed() {
    const SelectedMemberState& state = controller_.state();
    // The calendar reports the start first and then the start and the end, so a half-picked range
    // has size 1 and is refused just like no dates at all.
    if (state.selectedDates.value().size() < 2) {
        warn(QStringLiteral("Please make sure you select the period."),
             QStringLiteral("Te rugăm să te asiguri că ai selectat perioada."));
        return;
    }
    // The warning is raised before the switch because warn() looks up the overlay from this page.
    // Sub-page 0 is where the missing choice can be made.
    if (controller_.needsSubscriptionChoice()) {
        warn(QStringLiteral("You need to select a subscription to move forward"),
             QStringLiteral("Trebuie să selectezi un abonament pentru a continua"));
        controller_.onSwitchPaymentSubPagesEvent(0);
        return;
    }
    // Held in a local map so that the `sessions` pointer taken from it below stays valid up to the
    // controller call.
    const palvo::ValueMap type = state.selectedSubscription.value();
    const palvo::RegularUserModel user = state.user.value();
    // Each requirement is paired with its own field: `requireChild` with the child's name,
    // `requirePartner` with the partner's e-mail. A type that asks for neither passes with both
    // empty. Both fields can be filled in on UserDetailsPage, which is where the message sends the
    // user.
    if ((present(type, QStringLiteral("requireChild")) && isEmpty(user.childName)) ||
        (present(type, QStringLiteral("requirePartner")) && isEmpty(user.partnerEmail))) {
        warn(QStringLiteral("It seems that this subscription requires a partner email or a child name, please return to the "
                            "user details and update the respective section."),
             QStringLiteral("Se pare că acest abonament necesită un email de partener sau un nume de copil, te rog să te întorci "
                            "la detaliile utilizatorului și să actualizezi secțiunea respectivă."));
        return;
    }
    const palvo::Value* sessions = present(type, QStringLiteral("numberOfSessions"));
    // Stays nullopt when the type has no session count or holds something other than a number, so
    // the controller can tell "no count" from 0. A fraction is cut towards zero: 10.9 becomes 10.
    std::optional<std::int64_t> sessionCount;
    if (sessions && sessions->isNumber()) sessionCount = std::int64_t(sessions->toDouble());
    // An empty map means that no type was chosen, which needsSubscriptionChoice() let through. The
    // call then gets false for both flags, no session count, "Standard" as code and title, an
    // empty price and no restricted hour.
    const bool typeChosen = !type.empty();
    palvo::runDetached(
        controller_.onUpdatePaymentEvent(present(type, QStringLiteral("isSubscriptionOnlyForThisGym")) != nullptr, sessionCount,
                                         present(type, QStringLiteral("requirePartner")) != nullptr,
                                         typeChosen ? textOf(type, QStringLiteral("subscriptionCode")).value_or(QStringLiteral("Standard"))
                                                    : QStringLiteral("Standard"),
                                         textOf(type, QStringLiteral("price")).value_or(QString()),
                                         textOf(type, QStringLiteral("title")).value_or(QStringLiteral("Standard")),
                                         textOf(type, QStringLiteral("restrictedHour"))),
        QStringLiteral("Update payment"));
}
