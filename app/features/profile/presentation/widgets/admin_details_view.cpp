/*
 * Shows the administrator's record as a column of data buttons and rebuilds all the rows on each
 * redraw instead of updating single ones. The binding set up in the constructor runs redraw, which
 * reads the record itself, so a changed value, a new row and a vanished one are handled the same
 * way.
 */
#include "app/features/profile/presentation/widgets/admin_details_view.h"

#include <QVBoxLayout>

#include "app/components/buttons/data_button_with_column/display_data_button.h"
#include "app/core/common_controllers/date_controller/transform_date_controller.h"
#include "app/core/common_controllers/user_controller.h"
#include "app/localization/app_localizations.h"
#include "platform/reactive/binding.h"
#include "platform/registry/controller_registry.h"

AdminDetailsView::AdminDetailsView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The rows have a layout of their own, so redraw can empty it completely while the stretch
    // below them stays in the outer column.
    rows_ = new QVBoxLayout;
    rows_->setSpacing(10);
    column->addLayout(rows_);
    column->addStretch(1);
    palvo::bind(this, [this] { redraw(); });
}

void AdminDetailsView::redraw() {
    // takeAt returns null once the layout is empty, which ends the loop. It only detaches the
    // item, so the widget and the layout item each have to be deleted here.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const palvo::AdminModel admin = palvo::controllers().find<UserController>().admin.value();
    const palvo::AppLocalizations& t = palvo::appLocalizations();
    // The row counts as the first entry when the layout is still empty, so this follows what is
    // really shown: for an administrator without a name, the city row is the first. The key names
    // the field that the row stands for.
    auto add = [&](const QString& label, const QString& key, const QString& value, bool editable) {
        rows_->addWidget(new palvo::DisplayDataButton({.source = QStringLiteral("Profile"),
                                                       .fieldKey = key,
                                                       .editable = editable,
                                                       .label = label,
                                                       .value = value,
                                                       .initialTextValue = value,
                                                       .isFirstEntry = rows_->count() == 0,
                                                       .uid = admin.user_ID},
                                                      this));
    };
    if (admin.name && !admin.name->isEmpty())
        add(t.pick(QStringLiteral("Name"), QStringLiteral("Nume")), QStringLiteral("name"), *admin.name, true);
    if (admin.city && !admin.city->isEmpty())
        add(t.pick(QStringLiteral("City"), QStringLiteral("Oraș")), QStringLiteral("city"), *admin.city, true);
    // A date has no empty text to test for, so its presence is enough. It is shown formatted and
    // cannot be edited here.
    if (admin.date_of_birth)
        add(t.pick(QStringLiteral("Date of birth"), QStringLiteral("Data nașterii")), QStringLiteral("date_of_birth"),
            palvo::TransformDateController::shared().prettyDate(admin.date_of_birth->toQDateTime()), false);
    if (admin.phone_number && !admin.phone_number->isEmpty())
        add(t.pick(QStringLiteral("Phone number"), QStringLiteral("Număr de telefon")), QStringLiteral("phone_number"),
            *admin.phone_number, false);
}
