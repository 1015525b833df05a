/*
 * Builds the member's details once, in the constructor, as a scrolling column of rows; the page
 * has no binding that would redraw them. Three lambdas, for read-only, editable and signed-or-not
 * fields, turn a value into row options and pass them to `add`, which appends the row, so the
 * order of the calls is the order on screen. Read-only texts without a value leave no row, while
 * the editable and signature rows are drawn in any case.
 */
#include "app/features/members/presentation/pages/user_details_page.h"

#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/components/containers/scroll_column.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/clock/clock.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A missing date is formatted as the current moment, so a caller that must not show today's date
// has to test for a value first, as the date of birth row does.
QString prettyOf(const std::optional<palvo::DateTime>& date) {
    const QDateTime moment = date ? date->toQDateTime() : palvo::clock::now();
    return palvo::TransformDateController().prettyDate(moment);
}

}  // namespace

UserDetailsPage::UserDetailsPage(const palvo::RegularUserModel& user, const palvo::GymUserEntryModel& gymEntry,
                                 QWidget* parent)
    : QWidget(parent) {
    const auto& t = palvo::appLocalizations();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The content is as wide as the panel: long values wrap instead of widening the rows past its edge.
    QVBoxLayout* rows = nullptr;
    // scrollColumn hands the layout back through `rows`, which is null until this call. The
    // layout's parent widget is the scrolled body, and the rows are created in it so that they
    // scroll along.
    auto* scroll = palvo::scrollColumn(this, &rows);
    outer->addWidget(scroll);
    QWidget* body = rows->parentWidget();
    rows->setContentsMargins(22, 0, 22, 22);

    // Captured by reference, so the flag goes to the first row really added rather than to a fixed
    // field: for a member without a name, the phone number row gets it.
    bool first = true;
    // Sets `isFirstEntry` itself, overriding whatever the caller put in the options, so new rows
    // should go through here to keep the flag on one row.
    auto add = [&](const QString& key, palvo::DisplayDataButton::Options options) {
        options.isFirstEntry = first;
        first = false;
        auto* row = new palvo::DisplayDataButton(std::move(options), body);
        row->setObjectName(key);
        rows->addWidget(row);
    };
    // Absent and empty count the same. Past the return the optional is known to hold a value,
    // which `*value` relies on.
    auto readOnly = [&](const QString& key, const QString& label, const std::optional<QString>& value) {
        if (value.value_or(QString()).isEmpty()) return;
        add(key, {.label = label, .value = *value});
    };
    // Drawn even when empty, since this row is where a missing value gets entered. `key` serves
    // both as object name and as `fieldKey`, so renaming it also changes the field named to the
    // editor. A user without an id gives an empty `uid`.
    auto editable = [&](const QString& key, const QString& label, const std::optional<QString>& value) {
        add(key, {.source = QStringLiteral("Profile"), .fieldKey = key, .editable = true, .label = label,
                  .value = value.value_or(QString()), .initialTextValue = value.value_or(QString()),
                  .isTriggerFromAdminsMembers = true, .uid = user.user_ID.value_or(QString())});
    };
    // An unset flag counts as not signed and gets the stop icon, the same as false.
    auto signedRow = [&](const QString& key, const QString& label, const std::optional<bool>& flag) {
        const bool isSigned = flag.value_or(false);
        add(key, {.label = label,
                  .value = isSigned ? t.pick(QStringLiteral("Signed"), QStringLiteral("Semnat"))
                                    : t.pick(QStringLiteral("Not signed"), QStringLiteral("Nesemnat")),
                  .icon = isSigned ? QStringLiteral("assets/general_icons/verified_check.svg")
                                   : QStringLiteral("assets/general_icons/delete_stop_svg.svg"),
                  .showIconWithoutEdit = true});
    };

    readOnly(QStringLiteral("name"), t.pick(QStringLiteral("Name"), QStringLiteral("Nume")), user.name);
    readOnly(QStringLiteral("phone_number"), t.pick(QStringLiteral("Phone number"), QStringLiteral("Număr de telefon")),
             user.phone_number);
    readOnly(QStringLiteral("city"), t.pick(QStringLiteral("City"), QStringLiteral("Oraș")), user.city);
    readOnly(QStringLiteral("address"), t.pick(QStringLiteral("Address"), QStringLiteral("Adresă")), user.address);
    readOnly(QStringLiteral("job_description"), t.pick(QStringLiteral("Job"), QStringLiteral("Loc de muncă")),
             user.job_description);
    if (user.date_of_birth)
        add(QStringLiteral("date_of_birth"),
            {.label = t.pick(QStringLiteral("Date of birth"), QStringLiteral("Data nașterii")), .value = prettyOf(user.date_of_birth)});
    // These two are the fields UpdatePaymentPage checks when a subscription requires a partner or
    // a child.
    editable(QStringLiteral("partnerEmail"), t.pick(QStringLiteral("Partner email"), QStringLiteral("Email partener")),
             user.partnerEmail);
    editable(QStringLiteral("childName"), t.pick(QStringLiteral("Children"), QStringLiteral("Copii")), user.childName);
    add(QStringLiteral("last_check_in"),
        {.label = t.pick(QStringLiteral("Last check in"), QStringLiteral("Ultima înregistrare")),
         .value = prettyOf(gymEntry.last_check_in)});
    add(QStringLiteral("date_of_registration"),
        {.label = t.pick(QStringLiteral("Date of registration"), QStringLiteral("Data înregistrării")),
         .value = prettyOf(user.date_of_registration)});
    signedRow(QStringLiteral("hasGDPR"), QStringLiteral("GDPR"), user.hasGDPR);
    signedRow(QStringLiteral("hasPersonalAgreement"), t.pick(QStringLiteral("Personal Agreement"), QStringLiteral("Acord personal")),
              user.hasPersonalAgreement);
    // Takes up the spare height, so that a few rows stay together at the top.
    rows->addStretch(1);
}
