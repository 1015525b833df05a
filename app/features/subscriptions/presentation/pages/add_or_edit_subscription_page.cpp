/*
 * Shows the form that adds, edits or deletes one subscription type. The constructor resets the
 * shared controller state, loads the given inputs into it and into the page's text controllers,
 * and only then builds the widgets. Check boxes and drop-downs work on the controller's state,
 * while typed texts stay in the page. A save checks the visible fields, gathers everything into
 * one value object and starts a detached write. Saving and deleting share the `writing_` flag, so
 * only one of them runs at a time, and a successful one closes the page's dialog.
 */
#include "app/features/subscriptions/presentation/pages/add_or_edit_subscription_page.h"

#include "app/components/buttons/palvo_check_box.h"
#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/dialogs/modal_with_one_button/simple_alert_dialog_with_one_button.h"
#include "app/components/dialogs/modal_with_two_buttons/simple_alert_dialog_with_two_buttons.h"
#include "app/components/dialogs/overlay_for.h"
#include "app/components/dialogs/standard_dialog/palvo_dialog_handler.h"
#include "app/components/drop_down/controller/drop_down_controller.h"
#include "app/components/drop_down/drop_down_general_view.h"
#include "app/components/svg/svg_picture.h"
#include "app/components/text_fields/palvo_form.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/core/theme/app_font_styles.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/text_style.h"
#include "app/features/subscriptions/presentation/controller/subscriptions_controller.h"
#include "app/features/subscriptions/presentation/pages/subscription_form_rules.h"
#include "app/localization/app_localizations.h"
#include "platform/async/async.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QUuid>
#include <QToolButton>
#include <QVBoxLayout>

using palvo::Rx;
using palvo::TextEditingController;
namespace rules = SubscriptionFormRules;

namespace {

const QString kWarningIcon = QStringLiteral("assets/general_icons/warning.svg");

// Both texts are decoded as UTF-8, since the Romanian ones hold letters outside ASCII.
QString tr2(const char* en, const char* ro) {
    return palvo::appLocalizations().pick(QString::fromUtf8(en), QString::fromUtf8(ro));
}

// A check box that shows and sets `flag`; `alsoOnChange` runs after the flag is set.
QWidget* checkBox(const QString& label, Rx<bool>& flag, QWidget* parent,
                  std::function<void(bool)> alsoOnChange = nullptr) {
    // The box keeps a reference to `flag`, so the flag must outlive it; the flags used here belong
    // to the controller's state, not to the page.
    auto* box = new palvo::PalvoCheckBox({.value = flag.value(),
                                          .onChanged =
                                              [&flag, alsoOnChange](bool checked) {
                                                  flag.set(checked);
                                                  if (alsoOnChange) alsoOnChange(checked);
                                              },
                                          .label = label,
                                          .top = 6,
                                          .bottom = 6},
                                         parent);
    palvo::bind(box, [box, &flag] {
        // setChecked() emits a signal when the state changes. Blocking it keeps a change that came
        // from the flag from being taken for a click by the user.
        const QSignalBlocker quiet(box->checkBox());
        box->checkBox()->setChecked(flag.value());
    });
    return box;
}

// A group of widgets shown only while `on` holds.
QWidget* section(Rx<bool>& on, QWidget* parent) {
    // Returns the group with an empty column; callers add their widgets through group->layout().
    // Hiding the group does not destroy its fields, so what was typed is there again when the
    // section is switched back on.
    auto* group = new QWidget(parent);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    palvo::bind(group, [group, &on] { group->setVisible(on.value()); });
    return group;
}

// A drop-down showing `chosen`, redrawn when it changes; choosing an item makes it the chosen one.
QWidget* dropDown(const QStringList& items, Rx<QString>& chosen, const QString& name, QWidget* parent) {
    auto* slot = new QWidget(parent);
    slot->setObjectName(name);
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    // The slot stays in the form while the view inside it is replaced on each run. `content`
    // remembers the current view between runs, which is why the lambda is mutable.
    palvo::bind(slot, [slot, column, items, &chosen, content = QPointer<QWidget>()]() mutable {
        // Choosing an item sets `chosen`, which can bring control here while the old view's own
        // callback is still running. deleteLater() lets that callback finish before the view goes.
        if (content) content->deleteLater();
        content = new palvo::DropDownGeneralView(items, [&chosen](const QString& text) { chosen.set(text); },
                                                 chosen.value(), {.leftPadding = 0, .rightPadding = 0, .topPadding = 0},
                                                 slot);
        column->addWidget(content);
    });
    return slot;
}

QLabel* label(const QString& text, const palvo::TextStyle& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    palvo::applyTextStyle(l, style);
    return l;
}

QLabel* note(const QString& text, QWidget* parent) {
    return label("*" + text, palvo::AppFontStyles::instance().createStyle(400, 13, palvo::colors::error), parent);
}

QLabel* caption(const QString& text, QWidget* parent) {
    return label(text, palvo::AppFontStyles::instance().createStyle(700, 14), parent);
}

// Unchanged means absent before and switched off now, or present before, switched on now and with
// the same text. With "18:00" at first, "18:00" in an open section is unchanged, while "19:00" or
// a closed section is a change. Opening a section that had no value is a change even before
// anything is typed.
bool sameOptional(const std::optional<QString>& initial, bool on, const QString& current) {
    return (!initial && !on) || (initial && on && current == *initial);
}

// A ticked box matches only an initial true, an unticked one only an absent value. An initial
// false therefore counts as changed either way; saving it unticked stores null in its place.
bool sameFlag(const std::optional<bool>& initial, bool checked) {
    return checked ? initial == true : !initial.has_value();
}

}  // namespace

// An edit keeps the code it was given. A new type gets a random UUID, made here once and not at
// each save: if a save fails and the user presses again, the same code goes out, and the
// datasource updates an entry that did land instead of adding a second.
AddOrEditSubscriptionPage::AddOrEditSubscriptionPage(bool isEdit, QString gymName, SubscriptionTypeInputs inputs,
                                                     QWidget* parent)
    : QWidget(parent),
      isEdit_(isEdit),
      gymName_(std::move(gymName)),
      initial_(std::move(inputs)),
      code_(isEdit_ ? initial_.subscriptionCode.value_or(QString()) : QUuid::createUuid().toString(QUuid::WithoutBraces)),
      controller_(palvo::controllers().find<SubscriptionsController>()) {
    const auto& dropDowns = palvo::DropDownController::instance();
    periodNames_ = dropDowns.getOnlyDropDownTexts();
    monthEntries_ = dropDowns.monthEntries;
    // The reset has to come before the load. Loading only touches what the inputs contain, so
    // ticks left by an earlier editor would otherwise show up in this one. build() comes last
    // because the check boxes take their first value from the flags.
    controller_.onResetFormEvent();
    initSubscriptionState();
    build();
}

// Fills the form from the initial inputs. An absent input leaves its field empty and its section
// off, as the reset left it. Flags are set directly rather than through the check boxes, so the
// handlers that choose a first period do not run and loaded periods stay.
void AddOrEditSubscriptionPage::initSubscriptionState() {
    SubscriptionsControllerState& s = controller_.state();
    const SubscriptionTypeInputs& in = initial_;
    // `section` is null for the title and the price, which are shown at all times.
    const auto load = [](const std::optional<QString>& value, TextEditingController& field, Rx<bool>* section) {
        if (!value) return;
        field.setText(*value);
        if (section) section->set(true);
    };
    // Presence decides, not content: a present but empty text still opens the section, with
    // nothing chosen in its drop-down.
    const auto choose = [](const std::optional<QString>& value, Rx<QString>& chosen, Rx<bool>& section) {
        if (!value) return;
        chosen.set(*value);
        section.set(true);
    };
    const auto tick = [](const std::optional<bool>& value, Rx<bool>& box) {
        if (value) box.set(*value);
    };
    // Only the period's name is loaded here. The stored value behind it stays in `initial_`, where
    // formValues() can fall back on it.
    choose(in.days, s.selectedDays, s.isDaysEnabled);
    load(in.title, title_, nullptr);
    load(in.price, price_, nullptr);
    load(in.restrictedHour, hourEnd_, &s.isRestrictedHourEndEnabled);
    load(in.restrictedHourStart, hourStart_, &s.isRestrictedHourStartEnabled);
    load(in.numberOfSessions, sessions_, &s.isSessionsNumberEnabled);
    load(in.ageRestriction, maxAge_, &s.isMaxAgeRestrictionEnabled);
    load(in.ageRestrictionMin, minAge_, &s.isMinAgeRestrictionEnabled);
    tick(in.requirePartner, s.isRequirePartnerChecked);
    tick(in.requireChild, s.isRequireChildChecked);
    tick(in.disableGeneralAccess, s.isDisableGeneralAccessChecked);
    // Either of the two values opens the section. If only the title was stored, the code field
    // opens empty and, being required, has to be filled before a save.
    load(in.levelTwoAccessTitle, levelTwoTitle_, &s.isLevelTwoAccessEnabled);
    load(in.levelTwoAccessCode, levelTwoCode_, &s.isLevelTwoAccessEnabled);
    load(in.classicDiscountValue, classicDiscount_, &s.isClassicDiscountEnabled);
    // The period and the discount share one section, so either of them opens it. The start, end
    // and discount of the variant with an end period do the same with their own flag.
    choose(in.classicRecurringPeriod, s.selectedClassicRecurringPeriod, s.isClassicRecurringDiscountEnabled);
    load(in.classicRecurringValue, classicRecurringDiscount_, &s.isClassicRecurringDiscountEnabled);
    choose(in.classicRecurringWEPStartPeriod, s.selectedRecurringWithPeriodStart, s.isRecurringWithPeriodEnabled);
    choose(in.classicRecurringWEPEndPeriod, s.selectedRecurringWithPeriodEnd, s.isRecurringWithPeriodEnabled);
    load(in.classicRecurringWEPDiscountValue, recurringWithPeriodDiscount_, &s.isRecurringWithPeriodEnabled);
    tick(in.isSubscriptionOnlyForThisGym, s.isOnlyForThisGymChecked);
    tick(in.hasRecurringPayment, s.isRecurringPaymentChecked);
}

// Creates a text field and registers it for validation together with its guard. A null guard means
// the field is checked at each validation; otherwise it is checked only while the guard is true.
// Submitting a field, such as with Enter, validates the form but does not save it.
QWidget* AddOrEditSubscriptionPage::textField(const QString& name, const QString& hint,
                                              const palvo::FieldValidator& validator, TextEditingController* controller,
                                              const Rx<bool>* guard, QWidget* parent) {
    auto* field = new palvo::RegularTextField({.name = name,
                                               .hint = hint,
                                               .validator = validator,
                                               .controller = controller,
                                               .onSubmitted = [this](const QString&) { validateShownFields(); }},
                                              parent);
    // Raw pointers are kept here, so a field must not be deleted while the page can still
    // validate. A field created without this method would be left out of validateShownFields().
    fields_.emplace_back(field, guard);
    return field;
}

void AddOrEditSubscriptionPage::build() {
    SubscriptionsControllerState& s = controller_.state();
    using palvo::FormValidators::compose;
    using palvo::FormValidators::required;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field, never to the area around them
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    form_ = new palvo::PalvoForm(scroll);
    // With the width ignored, the form takes the width of the viewport whatever its contents ask
    // for. The horizontal scroll bar is off, so the part of a wider form beyond the viewport could
    // not be scrolled to.
    form_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(form_);
    column->setContentsMargins(30, 20, 30, 30);
    column->setSpacing(10);
    scroll->setWidget(form_);

    // Only an edit offers deletion, as a new type has no stored entry yet.
    if (isEdit_) {
        auto* bin = new QToolButton(form_);
        bin->setObjectName(QStringLiteral("deleteSubscription"));
        bin->setIcon(QIcon(palvo::renderSvg(QStringLiteral("assets/general_icons/bin.svg"), {25, 25}, palvo::colors::text, 2.0)));
        bin->setIconSize({25, 25});
        bin->setAutoRaise(true);
        bin->setCursor(Qt::PointingHandCursor);
        connect(bin, &QToolButton::clicked, this, [this] { onDeletePressed(); });
        column->addWidget(bin, 0, Qt::AlignRight);
    }

    const auto amount = compose({required(), rules::amountPattern()});
    const auto hour = compose({required(), rules::hourPattern()});
    const auto whole = compose({required(), rules::wholeNumber()});
    // The price is passed as a function, so a discount is checked against the price typed at that
    // moment. Passing the text would fix it at what the field held when the form was built.
    const auto discount = rules::discountChecks([this] { return price_.text(); });

    column->addWidget(textField("title-subscription", tr2("Title", "Titlu"), required(), &title_, nullptr, form_));
    column->addWidget(textField("price-subscription", tr2("Price", "Preț"), amount, &price_, nullptr, form_));

    // A check box with the field it guards; the field keeps its text while the box is off. The hint
    // is the check box's text unless told.
    const auto textSection = [&](const QString& text, Rx<bool>& on, const QString& name,
                                 const palvo::FieldValidator& validator, TextEditingController* field,
                                 const QString& hint = {}) {
        column->addWidget(checkBox(text, on, form_));
        QWidget* group = section(on, form_);
        // `on` serves both as the group's visibility and as the field's guard, so a field is
        // checked exactly when its section is switched on.
        group->layout()->addWidget(textField(name, hint.isEmpty() ? text : hint, validator, field, &on, group));
        column->addWidget(group);
    };
    const QString startHour = tr2("Restricted start hour", "Oră de început restricționată");
    textSection(startHour, s.isRestrictedHourStartEnabled, "limit-hour-start-subscription", hour, &hourStart_);
    textSection(tr2("Restricted end hour", "Oră de sfârșit restricționată"), s.isRestrictedHourEndEnabled,
                "limit-hour-subscription", hour, &hourEnd_);
    textSection(tr2("Number of sessions", "Număr de sesiuni"), s.isSessionsNumberEnabled,
                "number-of-sessions-subscription", whole, &sessions_);

    // value(0) gives an empty text for an empty list, where at(0) would assert.
    const QString firstPeriod = periodNames_.value(0);
    // The handler runs on ticking and on unticking, and each time chooses the first period.
    // Switching the section off and on again therefore drops the earlier choice, including a
    // stored period that the list does not name.
    column->addWidget(checkBox(tr2("Period", "Perioadă"), s.isDaysEnabled, form_,
                               [&s, firstPeriod](bool) { s.selectedDays.set(firstPeriod); }));
    QWidget* period = section(s.isDaysEnabled, form_);
    period->layout()->addWidget(dropDown(periodNames_, s.selectedDays, "periodDropDown", period));
    column->addWidget(period);

    textSection(tr2("Max age limit", "Limită de vârstă maximă"), s.isMaxAgeRestrictionEnabled, "age-limitation-max",
                whole, &maxAge_);
    textSection(tr2("Minimum age limit", "Limită minimă de vârstă"), s.isMinAgeRestrictionEnabled,
                "age-limitation-min", whole, &minAge_);

    column->addWidget(checkBox(tr2("Require partner", "Necesar partener"), s.isRequirePartnerChecked, form_));
    column->addWidget(checkBox(tr2("Require child", "Necesar copil"), s.isRequireChildChecked, form_));
    column->addWidget(checkBox(tr2("Level two of access", "Acces de nivel doi"), s.isLevelTwoAccessEnabled, form_));
    column->addWidget(
        checkBox(tr2("Disable general access", "Dezactivează accesul general"), s.isDisableGeneralAccessChecked, form_));
    column->addWidget(checkBox(tr2("Enable recurring on card payments", "Activează plățile recurente pe card"),
                               s.isRecurringPaymentChecked, form_));
    // This section is placed below the check boxes that follow its own, so opening it does not
    // push them apart.
    QWidget* levelTwo = section(s.isLevelTwoAccessEnabled, form_);
    // Both fields have the same guard: with the section on, neither the title nor the code may be
    // left empty.
    levelTwo->layout()->addWidget(textField("level-two-access-title", "Sauna Access", required(), &levelTwoTitle_,
                                            &s.isLevelTwoAccessEnabled, levelTwo));
    levelTwo->layout()->addWidget(textField("level-two-access-code", "L2A001", required(), &levelTwoCode_,
                                            &s.isLevelTwoAccessEnabled, levelTwo));
    column->addWidget(levelTwo);

    textSection(tr2("Classic discount", "Reducere clasică"), s.isClassicDiscountEnabled, "classic-discount-field",
                discount, &classicDiscount_, QStringLiteral("10 RON"));

    // The default for the three month drop-downs, chosen again each time their check box changes.
    const QString firstMonth = monthEntries_.value(0);
    const QString applyAfter = tr2("Apply after this period", "Aplică după această perioadă");
    column->addWidget(checkBox(tr2("Classic recurring", "Reducere clasică recurentă"), s.isClassicRecurringDiscountEnabled,
                               form_, [&s, firstMonth](bool) { s.selectedClassicRecurringPeriod.set(firstMonth); }));
    QWidget* recurring = section(s.isClassicRecurringDiscountEnabled, form_);
    recurring->layout()->addWidget(note(tr2("Note that this discount will be applied only once after the payment period is fulfilled.",
                                            "Atenție, această reducere va fi aplicată doar o dată după ce perioada de plată este îndeplinită."),
                                        recurring));
    recurring->layout()->addWidget(caption(applyAfter, recurring));
    recurring->layout()->addWidget(
        dropDown(monthEntries_, s.selectedClassicRecurringPeriod, "classicRecurringPeriodDropDown", recurring));
    recurring->layout()->addWidget(
        textField("classic-recurring-discount-field", "10 RON", discount, &classicRecurringDiscount_,
                  &s.isClassicRecurringDiscountEnabled, recurring));
    column->addWidget(recurring);

    // Start and end are set together, so after ticking neither drop-down is empty.
    column->addWidget(checkBox(tr2("Classic recurring with end period", "Reducere clasică recurentă cu perioadă de final"),
                               s.isRecurringWithPeriodEnabled, form_, [&s, firstMonth](bool) {
                                   s.selectedRecurringWithPeriodStart.set(firstMonth);
                                   s.selectedRecurringWithPeriodEnd.set(firstMonth);
                               }));
    QWidget* withEnd = section(s.isRecurringWithPeriodEnabled, form_);
    withEnd->layout()->addWidget(note(
        tr2("Note that this discount will be applied after the selected period until the number of recurring payments "
            "does not exceed the end period",
            "Atenție, această reducere va fi aplicată după perioada selectată până când numărul de plăți recurente nu "
            "depășește perioada de final."),
        withEnd));
    withEnd->layout()->addWidget(caption(applyAfter, withEnd));
    withEnd->layout()->addWidget(dropDown(monthEntries_, s.selectedRecurringWithPeriodStart, "recurringStartDropDown", withEnd));
    withEnd->layout()->addWidget(caption(tr2("End after this period", "Se termină după această perioadă"), withEnd));
    withEnd->layout()->addWidget(dropDown(monthEntries_, s.selectedRecurringWithPeriodEnd, "recurringEndDropDown", withEnd));
    // Uses the same discount checks as the other two discount fields, each of them against the
    // current price.
    withEnd->layout()->addWidget(textField("classic-recurring-with-ending-discount-field", "10 RON", discount,
                                           &recurringWithPeriodDiscount_, &s.isRecurringWithPeriodEnabled, withEnd));
    column->addWidget(withEnd);

    column->addWidget(checkBox(tr2("Enable subscription only for this gym", "Activează abonamentul doar pentru această sală"),
                               s.isOnlyForThisGymChecked, form_));

    // The button is the way to save in both modes; onSavePressed() tells them apart by `isEdit_`.
    auto* button = new palvo::PalvoRegularButton(
        {.onPressed = [this] { onSavePressed(); },
         .text = isEdit_ ? tr2("Edit", "Editează") : tr2("Add subscription", "Adaugă abonament"),
         .top = 20},
        form_);
    button->setObjectName(QStringLiteral("saveSubscription"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Decided by the sections' state, not by what is drawn: a section turned on is checked even before
// the form has redrawn.
bool AddOrEditSubscriptionPage::validateShownFields() {
    // True when no visible field fails; fields of closed sections are skipped, so a bad hour left
    // in a closed section does not stop a save.
    bool valid = true;
    // validate() stands before `&& valid` on purpose of order: the other way round, the first
    // failure would short-circuit the rest, and later fields would not be validated. With three
    // bad fields, all three are run.
    for (const auto& [field, guard] : fields_)
        if (!guard || guard->value()) valid = field->validate() && valid;
    return valid;
}

// A closed section gives no value, which is stored as null, even if its field still holds text. An
// open one gives its text as typed, empty or not, so the form must be validated before these
// values are written.
std::optional<QString> AddOrEditSubscriptionPage::sectionText(bool on, const TextEditingController& field) const {
    return on ? std::optional<QString>(field.text()) : std::nullopt;
}

// Takes a snapshot of the form: texts from the page's controllers, flags and periods from the
// shared state. It does no checks, so onSavePressed() calls it only after validateShownFields()
// has passed.
SubscriptionTypeValues AddOrEditSubscriptionPage::formValues() const {
    const SubscriptionsControllerState& s = controller_.state();
    SubscriptionTypeValues v;
    v.title = title_.text();
    v.price = price_.text();
    v.restrictedHour = sectionText(s.isRestrictedHourEndEnabled.value(), hourEnd_);
    v.restrictedHourStart = sectionText(s.isRestrictedHourStartEnabled.value(), hourStart_);
    if (s.isSessionsNumberEnabled.value() && !sessions_.text().isEmpty()) {
        bool whole = false;
        // "12" becomes 12. Text that is no whole number, or does not fit in 64 bits, clears
        // `whole` and leaves the number of sessions absent.
        const qlonglong sessions = sessions_.text().toLongLong(&whole);
        if (whole) v.numberOfSessions = sessions;
    }
    v.ageRestriction = sectionText(s.isMaxAgeRestrictionEnabled.value(), maxAge_);
    v.ageRestrictionMin = sectionText(s.isMinAgeRestrictionEnabled.value(), minAge_);
    // With the section off, `days` keeps its default, whatever was chosen or stored before.
    if (s.isDaysEnabled.value()) {
        // A stored period that the table lacks opens with no period chosen; it is kept unless one is.
        const QString chosen = s.selectedDays.value();
        // For a period in the table, its name is turned into the number of days. The stored value
        // is used only while nothing is chosen, so picking a period replaces it.
        if (chosen.isEmpty() && !initial_.storedDays.isNull()) v.days = initial_.storedDays;
        else v.days = palvo::DropDownController::instance().getNumberOfDays(chosen);
    }
    v.requirePartner = s.isRequirePartnerChecked.value();
    v.requireChild = s.isRequireChildChecked.value();
    v.disableGeneralAccess = s.isDisableGeneralAccessChecked.value();
    const bool levelTwo = s.isLevelTwoAccessEnabled.value();
    v.levelTwoAccessTitle = sectionText(levelTwo, levelTwoTitle_);
    v.levelTwoAccessCode = sectionText(levelTwo, levelTwoCode_);
    v.classicDiscountValue = sectionText(s.isClassicDiscountEnabled.value(), classicDiscount_);
    // One flag decides for both the period and the discount, so they are stored together or are
    // both null.
    const bool recurring = s.isClassicRecurringDiscountEnabled.value();
    v.classicRecurringValue = sectionText(recurring, classicRecurringDiscount_);
    if (recurring) v.classicRecurringPeriod = s.selectedClassicRecurringPeriod.value();
    const bool withEnd = s.isRecurringWithPeriodEnabled.value();
    v.classicRecurringWEPDiscountValue = sectionText(withEnd, recurringWithPeriodDiscount_);
    // Start and end follow the same flag as the discount above; with the section off, all three
    // are null.
    if (withEnd) {
        v.classicRecurringWEPStartPeriod = s.selectedRecurringWithPeriodStart.value();
        v.classicRecurringWEPEndPeriod = s.selectedRecurringWithPeriodEnd.value();
    }
    v.isSubscriptionOnlyForThisGym = s.isOnlyForThisGymChecked.value();
    v.hasRecurringPayment = s.isRecurringPaymentChecked.value();
    return v;
}

// Compares the form with the inputs it was opened with, field by field. Texts are compared as
// typed, so "25.50 RON" differs from "25.5 RON". The code is left out because the form cannot
// change it. A value added to the form needs a line here too, or an edit of that value alone is
// turned away as no change.
bool AddOrEditSubscriptionPage::_isNotChangedForm() const {
    const SubscriptionsControllerState& s = controller_.state();
    const SubscriptionTypeInputs& in = initial_;
    return title_.text() == in.title.value_or(QString()) && price_.text() == in.price.value_or(QString()) &&
           sameOptional(in.restrictedHour, s.isRestrictedHourEndEnabled.value(), hourEnd_.text()) &&
           sameOptional(in.restrictedHourStart, s.isRestrictedHourStartEnabled.value(), hourStart_.text()) &&
           sameOptional(in.numberOfSessions, s.isSessionsNumberEnabled.value(), sessions_.text()) &&
           sameOptional(in.days, s.isDaysEnabled.value(), s.selectedDays.value()) &&
           sameOptional(in.ageRestriction, s.isMaxAgeRestrictionEnabled.value(), maxAge_.text()) &&
           sameOptional(in.ageRestrictionMin, s.isMinAgeRestrictionEnabled.value(), minAge_.text()) &&
           sameOptional(in.levelTwoAccessTitle, s.isLevelTwoAccessEnabled.value(), levelTwoTitle_.text()) &&
           sameOptional(in.levelTwoAccessCode, s.isLevelTwoAccessEnabled.value(), levelTwoCode_.text()) &&
           sameOptional(in.classicDiscountValue, s.isClassicDiscountEnabled.value(), classicDiscount_.text()) &&
           sameOptional(in.classicRecurringValue, s.isClassicRecurringDiscountEnabled.value(),
                        classicRecurringDiscount_.text()) &&
           sameOptional(in.classicRecurringPeriod, s.isClassicRecurringDiscountEnabled.value(),
                        s.selectedClassicRecurringPeriod.value()) &&
           sameOptional(in.classicRecurringWEPDiscountValue, s.isRecurringWithPeriodEnabled.value(),
                        recurringWithPeriodDiscount_.text()) &&
           sameOptional(in.classicRecurringWEPStartPeriod, s.isRecurringWithPeriodEnabled.value(),
                        s.selectedRecurringWithPeriodStart.value()) &&
           sameOptional(in.classicRecurringWEPEndPeriod, s.isRecurringWithPeriodEnabled.value(),
                        s.selectedRecurringWithPeriodEnd.value()) &&
           sameFlag(in.requirePartner, s.isRequirePartnerChecked.value()) &&
           sameFlag(in.requireChild, s.isRequireChildChecked.value()) &&
           sameFlag(in.disableGeneralAccess, s.isDisableGeneralAccessChecked.value()) &&
           sameFlag(in.isSubscriptionOnlyForThisGym, s.isOnlyForThisGymChecked.value()) &&
           sameFlag(in.hasRecurringPayment, s.isRecurringPaymentChecked.value());
}

// Runs the checks in order: no write under way, something changed when editing, visible fields
// valid. Only then is the page marked as writing.
void AddOrEditSubscriptionPage::onSavePressed() {
    // A second press while a write runs would write the type twice.
    if (writing_) return;
    if (isEdit_ && _isNotChangedForm()) {
        // Without an overlay no warning is shown, but the save still stops here.
        if (palvo::Overlay* overlay = palvo::overlayFor(this))
            overlay->showDialog(new palvo::SimpleAlertDialogWithOneButton(
                QString(),
                tr2("You need to change something in this subscription type in order to edit it.",
                    "Trebuie să schimbi ceva în acest tip de abonament pentru a-l edita."),
                kWarningIcon, tr2("Warning", "Atenționare")));
        return;
    }
    if (!validateShownFields()) return;
    // Set before the task starts, so that another press already finds it. save() clears it again
    // only when the write failed.
    writing_ = true;
    // The task runs on its own and may outlast the page, so it is given copies. The form is read
    // now; typing while the write runs does not change what is stored.
    palvo::runDetached(save(this, &controller_, isEdit_, gymName_, code_, formValues()),
                       QStringLiteral("saveSubscriptionType"));
}

// Works only on its parameters: page and controller come as QPointers, which turn null when the
// object is deleted, and the rest is held by value.
QCoro::Task<void> AddOrEditSubscriptionPage::save(QPointer<AddOrEditSubscriptionPage> page,
                                                  QPointer<SubscriptionsController> controller, bool isEdit,
                                                  QString gymName, QString code, SubscriptionTypeValues values) {
    // After a write that landed the page only closes: a press that slips in meanwhile writes nothing.
    // A failed write lets the user try again, with the same code.
    if (!controller) co_return;
    bool written = false;
    if (isEdit) written = co_await controller->editSubscription(std::move(gymName), std::move(code), std::move(values));
    else written = co_await controller->createNewSubscriptionApi(std::move(gymName), std::move(code), std::move(values));
    // The page may have been closed during the wait. The write has still been carried out or has
    // failed; there is just no dialog left to update.
    if (!page) co_return;
    if (!written) page->writing_ = false;
    else palvo::PalvoDialogHandler::closeDialogOf(page);
}

// Asks before deleting. Nothing happens without an overlay to show the question in, or while an
// earlier question is still open, so repeated clicks do not stack dialogs.
void AddOrEditSubscriptionPage::onDeletePressed() {
    palvo::Overlay* overlay = palvo::overlayFor(this);
    if (!overlay || confirmation_.isOpen()) return;
    const QString code = code_;
    palvo::TwoButtonsAlertOptions options;
    options.buttonTwoColor = palvo::colors::error;
    confirmation_ = overlay->showDialog(new palvo::SimpleAlertDialogWithTwoButtons(
        tr2("Cancel", "Anulează"), tr2("Continue", "Continuă"),
        tr2("Are you sure you want to delete this subscription type?",
            "Ești sigur că vrei să ștergi acest tip de abonament?"),
        kWarningIcon,
        [self = QPointer<AddOrEditSubscriptionPage>(this), code] {
            // Checked again when the user confirms, since the page may be gone or a save may have
            // started after the question opened.
            if (!self || self->writing_) return;
            // The same flag that a save uses, so the save button does nothing while the removal
            // runs.
            self->writing_ = true;
            palvo::runDetached(remove(self, &self->controller_, self->gymName_, code),
                               QStringLiteral("deleteSubscriptionType"));
        },
        tr2("Warning", "Atenționare"), options));
}

// Like save(), it relies on its parameters alone, because the page can be deleted while the
// removal is awaited.
QCoro::Task<void> AddOrEditSubscriptionPage::remove(QPointer<AddOrEditSubscriptionPage> page,
                                                    QPointer<SubscriptionsController> controller, QString gymName,
                                                    QString code) {
    if (!controller) co_return;
    const bool removed = co_await controller->removeSubscriptionFromGym(std::move(gymName), std::move(code));
    if (!page) co_return;
    // A false result also covers a code that no entry has any more. The page stays open and the
    // flag is released, so another save or delete can be started.
    if (!removed) {
        page->writing_ = false;
        co_return;
    }
    // The confirmation is a member of the page, so it is closed first, while the page is still
    // known to exist; closing the page's own dialog comes last.
    page->confirmation_.close();
    palvo::PalvoDialogHandler::closeDialogOf(page);
}
