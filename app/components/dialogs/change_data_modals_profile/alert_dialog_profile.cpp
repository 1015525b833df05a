/*
 * Builds a form around one input chosen by the field key and sends its value to the profile API.
 * The phone and date inputs keep the value to save in a member, written by a callback or a pick,
 * while a plain text field is read from the form at the time of saving. The button leads to
 * validation and then to the origin: "Profile" saves, "Member" only closes, and another origin
 * does neither. The handle has to be set before the button is pressed, because closing goes
 * through it.
 */
#include "app/components/dialogs/change_data_modals_profile/alert_dialog_profile.h"

#include "app/components/buttons/palvo_regular_button.h"
#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/regular_phone_number_text_field.h"
#include "app/components/text_fields/regular_text_field.h"
#include "app/components/text_fields/text_editing_controller.h"
#include "app/components/wheel_date_picker/wheel_date_picker.h"
#include "app/core/common_controllers/change_data_controller.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_datasources/change_profile_field_datasource/change_profile_data_api.h"
#include "app/core/theme/palvo_colors.h"
#include "app/core/theme/themes.h"
#include "app/localization/app_localizations.h"
#include "platform/auth/auth.h"
#include "platform/clock/clock.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace palvo {

namespace {

// The three kinds of input share this name; getData() reads the plain text field by it.
constexpr auto kFieldName = "data_to_change";
constexpr int kContentWidth = 360;

// The administrator's own id, when somebody is signed in.
QString signedInUid() {
    // A missing Auth instance and a missing user give the same result, an empty id.
    if (!Auth::hasInstance()) return {};
    const std::optional<AuthUser> user = Auth::instance().currentUser();
    return user ? user->uid : QString();
}

// A required one-line text field named like the form expects it.
RegularTextField::Options textOptions(const QString& label, const QString& hint) {
    RegularTextField::Options options;
    options.name = kFieldName;
    options.label = label;
    options.hint = hint;
    options.validator = FormValidators::required();
    return options;
}

}  // namespace

AlertDialogProfile::AlertDialogProfile(Options options, QWidget* parent) : PalvoForm(parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog's focus belongs to its input, so what is typed at once is not lost.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The viewport and the content stay transparent so that the surface painted in paintEvent()
    // shows through them.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 32, 22, 32);
    column->setSpacing(0);
    auto* title = new QLabel(options_.title, content);
    title->setWordWrap(true);
    applyTextStyle(title, Themes::text(ThemeText::titleSmall).withSize(18).withWeight(700));
    column->addWidget(title);
    column->addSpacing(14);
    // The input is made without a parent, so the next lines put it into the content and give it
    // its width.
    input_ = displayCurrentTextField();
    input_->setParent(content);
    input_->setFixedWidth(kContentWidth);
    column->addWidget(input_);
    column->addSpacing(32);
    button_ = new PalvoRegularButton({.onPressed = [this] { submit(); }, .text = QStringLiteral("Update")}, content);
    column->addWidget(button_, 0, Qt::AlignHCenter);
    scroll->setWidget(content);
    // Taken after the column is filled, or the hint would miss the input and the button. The width
    // is at least 360 + 22 + 22 + 2 = 406.
    setMinimumSize(content->sizeHint() + QSize(2, 2));
}

FormField* AlertDialogProfile::displayCurrentTextField() {
    const ChangeDataController& fields = ChangeDataController::instance();
    const QString label = fields.searchCurrentLabel(options_.fieldKey);
    const QString hint = fields.searchCurrentHint(options_.fieldKey);
    if (options_.fieldKey == "phone_number") {
        // Only an absent value becomes "+40"; one that is present but empty stays empty.
        const QString initial = options_.initialValue.value_or(QStringLiteral("+40"));
        auto* phone = new RegularPhoneNumberTextField(
            appLocalizations(),
            {.name = kFieldName,
             .onChanged = [this](const PhoneNumber& number) { keptPhoneNumber_ = number.international(); },
             .label = label,
             .hint = hint,
             .initialValue = initial});
        // Seeds the kept number from the field, so that "Update" before any change callback saves
        // what the field holds and not an empty string.
        keptPhoneNumber_ = phone->value();
        return phone;
    }
    if (options_.fieldKey == "date_of_birth") {
        // A fresh controller: the field starts empty whatever the row shows, and only a pick fills it.
        dateText_ = new TextEditingController(QString(), this);
        RegularTextField::Options date = textOptions(label, hint);
        // The field shares this controller with applyPickedDate(), which is how a picked date gets
        // into the field.
        date.controller = dateText_;
        // The returned task is dropped, and the coroutine runs on without an owner; pickDate()
        // therefore has to guard itself against the dialog's end.
        date.onTap = [this] { pickDate(); };
        return new RegularTextField(std::move(date));
    }
    RegularTextField::Options text = textOptions(label, hint);
    text.initialValue = options_.initialValue.value_or(QString());
    return new RegularTextField(std::move(text));
}

QCoro::Task<void> AlertDialogProfile::pickDate() {
    // The dialog can be destroyed while the picker is open. After the co_await, `this` may dangle,
    // so `self` is checked before any member is used; a picker left without a choice changes
    // nothing.
    QPointer<AlertDialogProfile> self(this);
    const QDate today = clock::now().date();
    const std::optional<QDate> picked = co_await WheelDatePicker::pick(this, QDate(1900, 1, 1), today, today);
    if (self && picked) applyPickedDate(*picked);
}

// Call this only when the field key is "date_of_birth": for other keys dateText_ stays null.
void AlertDialogProfile::applyPickedDate(QDate date) {
    // startOfDay() gives the first moment that exists on that day, even where a clock change skips
    // 00:00. The shown text and the saved text are both made from it, so they name the same day.
    const QDateTime midnight = date.startOfDay();
    dateText_->setText(TransformDateController::shared().prettyDate(midnight));
    keptDate_ = TransformDateController::getRefactoredDate(midnight);
}

// The date field holds the text made for display, so its form value is not what gets saved; the
// kept date is, and it is empty until a pick.
QString AlertDialogProfile::getData() const {
    if (options_.fieldKey == "phone_number") return keptPhoneNumber_;
    if (options_.fieldKey == "date_of_birth") return keptDate_;
    return value(kFieldName);
}

void AlertDialogProfile::submit() {
    if (!validate()) return;
    if (options_.origin == "Profile") {
        changeProfileDataApi();
    } else if (options_.origin == "Member") {
        handle_.close();
    }
}

void AlertDialogProfile::changeProfileDataApi() {
    const bool isMember = options_.isTriggerFromAdminsMembers;
    // A member's field needs the member's id: the signed-in administrator's id would edit someone else.
    QString uid = options_.uid.value_or(QString());
    // Only the administrator's own edit falls back to the signed-in id; a member's edit without an
    // id goes on with an empty one.
    if (uid.isEmpty() && !isMember) uid = signedInUid();
    // Not awaited: the administrator's own edit closes at once, a member's once the member is reloaded.
    ChangeProfileDataApi::shared().updateProfileDataApi(getData(), options_.fieldKey, isMember, uid,
                                                        isMember ? handle_ : OverlayHandle());
    // A member's edit has passed its handle to the update call, so closing here would end the
    // dialog too early. The own edit passed an empty handle and has to close itself.
    if (!isMember) handle_.close();
}

void AlertDialogProfile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, colors::background);
}

}  // namespace palvo
